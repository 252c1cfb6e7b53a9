// The player's input through SDL's own event queue, as a window delivers it, in the real game
// scene: mouse and finger, the letterbox bars, and the keys that fire a pin.

#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/backend/letterbox.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/delegate.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "play/game_manager.h"
#include "play/input_touch.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

using Quorvel::ABC::InputTouch;

enum class Pointer { Mouse, Finger };

const char* Name(Pointer p) {
  return p == Pointer::Mouse ? "Mouse" : "Finger";
}

// Counts the game's taps (raises of OnTouchScreen) while it lives.
class TapCount {
 public:
  explicit TapCount(engine::Engine& e) : e_(e) {
    InputTouch::SubscribeOnTouchScreen(e_, engine::Bind<&TapCount::OnTouch>(this));
  }
  ~TapCount() { InputTouch::UnsubscribeOnTouchScreen(e_, engine::Bind<&TapCount::OnTouch>(this)); }
  TapCount(const TapCount&) = delete;
  TapCount& operator=(const TapCount&) = delete;
  void OnTouch(glm::vec2) { ++taps; }
  int taps = 0;

 private:
  engine::Engine& e_;
};

/// A game whose frames are drawn into an offscreen target of `width` x `height` pixels and
/// whose input comes from events pushed into SDL's queue, as a window's would.
class SdlInputGame : public GameFixture {
 protected:
  SdlInputGame(int width, int height)
      : GameFixture(DrawnTarget{width, height}),
        area_(engine::Letterbox(width, height)),
        size_(static_cast<float>(width), static_cast<float>(height)) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  /// The window pixel under a point of the game area.
  glm::vec2 WindowPoint(glm::vec2 game) const { return engine::GameToWindow(area_, game); }
  glm::vec2 WindowCentreOf(std::string_view name) {
    std::optional<glm::vec2> at = engine::LocateUIObject(engine, name);
    EXPECT_TRUE(at.has_value()) << name;
    return WindowPoint(at.value_or(glm::vec2{0.f}));
  }
  glm::vec2 WindowCentre() const {
    return WindowPoint({engine.screen().width * 0.5f, engine.screen().height * 0.5f});
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  /// A press in one frame and its release in the next, at a window pixel. A finger comes with
  /// the mouse events SDL makes of it, as on a desktop with a touch screen.
  void Tap(Pointer how, glm::vec2 at) {
    for (Uint32 phase : {0u, 1u}) {
      if (how == Pointer::Finger) {
        SDL_Event f{};
        f.type = phase == 0 ? SDL_FINGERDOWN : SDL_FINGERUP;
        f.tfinger.touchId = 3;
        f.tfinger.fingerId = 77;
        f.tfinger.x = at.x / size_.x;
        f.tfinger.y = at.y / size_.y;
        Push(f);
      }
      SDL_Event m{};
      m.type = phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      m.button.which = how == Pointer::Finger ? SDL_TOUCH_MOUSEID : 0;
      m.button.button = SDL_BUTTON_LEFT;
      m.button.x = static_cast<int>(at.x);
      m.button.y = static_cast<int>(at.y);
      Push(m);
      Step();
    }
  }

  void Key(SDL_Scancode code, bool down) {
    SDL_Event k{};
    k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    k.key.keysym.scancode = code;
    Push(k);
  }

  void MoveMouse(glm::vec2 at) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = static_cast<int>(at.x);
    m.motion.y = static_cast<int>(at.y);
    Push(m);
  }

  /// Presses play with `how` and steps until the level is in play and a pin can be fired.
  void PressPlay(Pointer how) {
    LoadGame();
    WaitForIntro();
    Tap(how, WindowCentreOf("buttonPlayIntro"));
    ASSERT_TRUE(StepUntil([&] {
      engine::SceneObject* intro = FindAny("IntroMenuGO");
      return intro && !intro->activeSelf() && !game().isGameOver && game().playerCanShoot;
    })) << "the level never came into play";
  }

  std::size_t Waiting() { return game().waitingDots().size(); }

  engine::GameRect area_;
  glm::vec2 size_;
};

// ---- Mouse and finger ----------------------------------------------------------------------

struct PointerCase {
  bool phone;  // the mobile flag: touches are touches
  Pointer play;
  Pointer shot;
};

void PrintTo(const PointerCase& c, std::ostream* os) {
  *os << (c.phone ? "phone" : "desktop") << ", play by " << Name(c.play) << ", shoot by "
      << Name(c.shot);
}

std::string PointerCaseName(const ::testing::TestParamInfo<PointerCase>& info) {
  const PointerCase& c = info.param;
  return std::string(c.phone ? "Phone" : "Desktop") + "Play" + Name(c.play) + "Shoot" +
         Name(c.shot);
}

class PointerTest : public SdlInputGame, public ::testing::WithParamInterface<PointerCase> {
 protected:
  PointerTest() : SdlInputGame(540, 960) {}
};

// On the desktop a finger is a mouse click; on a phone a touch is a touch. Either way a tap is
// one click for the UI and one tap for the game, never two, and every tap after play fires.
TEST_P(PointerTest, PlayAndShotsWorkByMouseOrFinger) {
  const PointerCase c = GetParam();
  engine.input().SetMobilePlatform(c.phone);
  TapCount count{engine};
  LoadGame();
  WaitForIntro();
  int clicks = 0;
  engine::SceneObject* play = engine.Find("buttonPlayIntro");
  ASSERT_NE(play, nullptr);
  play->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  Tap(c.play, WindowCentreOf("buttonPlayIntro"));
  EXPECT_EQ(clicks, 1) << "the play button's clicks";
  EXPECT_EQ(count.taps, 1) << "the game's taps on the play button";
  ASSERT_TRUE(StepUntil([&] {
    engine::SceneObject* intro = FindAny("IntroMenuGO");
    return intro && !intro->activeSelf() && game().playerCanShoot;
  })) << "the level never came into play";

  for (int shot = 1; shot <= 2; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    ASSERT_TRUE(StepUntil([&] { return game().playerCanShoot || game().isGameOver; }));
    if (game().isGameOver) break;  // the first pin hit the rim: one shot is proof enough
    const std::size_t before = Waiting();
    const int tapsBefore = count.taps;
    Tap(c.shot, WindowCentre());
    EXPECT_EQ(count.taps, tapsBefore + 1);
    EXPECT_EQ(Waiting(), before - 1) << "the tap fired no pin";
  }
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerTest,
                         ::testing::Values(PointerCase{false, Pointer::Mouse, Pointer::Mouse},
                                           PointerCase{false, Pointer::Mouse, Pointer::Finger},
                                           PointerCase{false, Pointer::Finger, Pointer::Mouse},
                                           PointerCase{false, Pointer::Finger, Pointer::Finger},
                                           PointerCase{true, Pointer::Finger, Pointer::Finger}),
                         PointerCaseName);

// ---- The letterbox bars --------------------------------------------------------------------

enum class Bar { Left, Right, Top, Bottom };

struct BarCase {
  Bar bar;
  Pointer how;
};

const char* Name(Bar bar) {
  static const char* const kBars[] = {"Left", "Right", "Top", "Bottom"};
  return kBars[static_cast<int>(bar)];
}

void PrintTo(const BarCase& c, std::ostream* os) {
  *os << Name(c.bar) << " bar, " << Name(c.how);
}

std::string BarCaseName(const ::testing::TestParamInfo<BarCase>& info) {
  return std::string(Name(info.param.bar)) + Name(info.param.how);
}

// Bars beside the game area for Left and Right (a wide target), above and below it otherwise.
class LetterboxBarTest : public SdlInputGame, public ::testing::WithParamInterface<BarCase> {
 protected:
  LetterboxBarTest()
      : SdlInputGame(GetParam().bar <= Bar::Right ? 700 : 540,
                     GetParam().bar <= Bar::Right ? 960 : 1100) {}

  /// The middle of the bar, level with (or in line with) the window point `beside`.
  glm::vec2 InTheBar(glm::vec2 beside) const {
    switch (GetParam().bar) {
      case Bar::Left:
        return {area_.x * 0.5f, beside.y};
      case Bar::Right:
        return {area_.x + area_.width + (size_.x - area_.x - area_.width) * 0.5f, beside.y};
      case Bar::Top:
        return {beside.x, area_.y * 0.5f};
      case Bar::Bottom:
        return {beside.x, area_.y + area_.height + (size_.y - area_.y - area_.height) * 0.5f};
    }
    return beside;
  }
};

// A pointer in a bar, on any side, is no tap: it presses no button and fires no pin.
TEST_P(LetterboxBarTest, APointerInABarIsNoTap) {
  ASSERT_GT(size_.x * size_.y, static_cast<float>(area_.width * area_.height));
  TapCount count{engine};
  LoadGame();
  WaitForIntro();
  int clicks = 0;
  engine.Find("buttonPlayIntro")->GetComponent<engine::Button>()->onClick.AddListener([&] {
    ++clicks;
  });
  Tap(GetParam().how, InTheBar(WindowCentreOf("buttonPlayIntro")));
  Step(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(count.taps, 0);

  Tap(Pointer::Mouse, WindowCentreOf("buttonPlayIntro"));
  ASSERT_TRUE(StepUntil([&] {
    engine::SceneObject* intro = FindAny("IntroMenuGO");
    return intro && !intro->activeSelf() && game().playerCanShoot;
  }));
  const std::size_t before = Waiting();
  const int taps = count.taps;
  Tap(GetParam().how, InTheBar(WindowCentre()));
  Step(3);
  EXPECT_EQ(count.taps, taps);
  EXPECT_EQ(Waiting(), before) << "a tap in the bar fired a pin";
}

INSTANTIATE_TEST_SUITE_P(
    Bars, LetterboxBarTest,
    ::testing::Values(BarCase{Bar::Left, Pointer::Mouse}, BarCase{Bar::Right, Pointer::Mouse},
                      BarCase{Bar::Top, Pointer::Mouse}, BarCase{Bar::Bottom, Pointer::Mouse},
                      BarCase{Bar::Left, Pointer::Finger}, BarCase{Bar::Bottom, Pointer::Finger}),
    BarCaseName);

// ---- Keys ----------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  SDL_Scancode code;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class FireKeyTest : public SdlInputGame, public ::testing::WithParamInterface<KeyCase> {
 protected:
  FireKeyTest() : SdlInputGame(700, 960) {}
};

// Space and Enter fire a pin as a tap at the centre of the game area would, wherever the
// mouse pointer rests (here in the left bar); held, they fire once.
TEST_P(FireKeyTest, TheKeyFiresAPinAsATapAtTheCentre) {
  TapCount count{engine};
  PressPlay(Pointer::Mouse);
  MoveMouse({area_.x * 0.5f, WindowCentre().y});
  Step();
  const std::size_t before = Waiting();
  const int taps = count.taps;
  Key(GetParam().code, true);
  Step(30);
  EXPECT_EQ(count.taps, taps + 1);
  EXPECT_EQ(Waiting(), before - 1) << "the key fired no pin";
  Key(GetParam().code, false);
  Step();
  EXPECT_EQ(count.taps, taps + 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, FireKeyTest,
                         ::testing::Values(KeyCase{"Space", SDL_SCANCODE_SPACE},
                                           KeyCase{"Return", SDL_SCANCODE_RETURN},
                                           KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlix_test
