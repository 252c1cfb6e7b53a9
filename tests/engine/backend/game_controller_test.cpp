// A game controller, as a virtual joystick that SDL's game controller API knows through a
// mapping added for it: plugged in and pulled out mid-run, its d-pad moving the focus across a
// screen's buttons, its south button pressing the focused one (or tapping the game when none
// has the focus), its east button the back key; the keyboard's arrows and Tab move the same
// focus, and the focused button is drawn with a halo.

#include <array>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/render/rgb_image.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_object.h"

namespace engine {
namespace {

PresentationOptions WithControllers() {
  PresentationOptions o{true, 540, 960};
  o.controllersWhenHeadless = true;
  return o;
}

class GameControllerTest : public ::testing::Test {
 protected:
  GameControllerTest() : presentation(InstallPresentation(engine, WithControllers())) {
    SceneObject& cam = engine.CreateObject("Main Camera");
    cam.transform().SetPosition({0.f, 0.f, -10.f});
    cam.AddComponent<Camera>().SetBackgroundColor({0.93f, 0.94f, 0.96f, 1.f});
    SceneObject& canvas = engine::CreateUIObject(engine, "Canvas");
    canvas.AddComponent<Canvas>();
    canvas.transformAs<RectTransform>()->Fill();
    // Two buttons side by side, a third below the left one (reference units).
    const std::array<glm::vec2, 3> centres{
        glm::vec2{300.f, 1200.f}, {780.f, 1200.f}, {300.f, 700.f}};
    for (std::size_t i = 0; i < centres.size(); ++i) {
      SceneObject& o = engine::CreateUIObject(engine, "button" + std::to_string(i), &canvas);
      o.transformAs<RectTransform>()->SetAnchors({0.f, 0.f}, {0.f, 0.f});
      o.transformAs<RectTransform>()->sizeDelta = {360.f, 160.f};
      o.transformAs<RectTransform>()->SetAnchoredPosition(centres[i]);
      auto& image = o.AddComponent<Image>();
      image.shape = Shape::RoundedRectangle;
      image.cornerRadius = 80.f;
      image.SetColor({0.12f, 0.15f, 0.19f, 1.f});
      buttons[i] = &o.AddComponent<Button>();
      buttons[i]->onClick.AddListener([this, i] { ++clicks[i]; });
    }
    Step();
  }
  ~GameControllerTest() override {
    if (pad) SDL_JoystickClose(pad);
    if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60.0);
  }

  /// Plugs in a pad with SDL's buttons in SDL's order, made known by a mapping of its own.
  void PlugPad() {
    padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(padIndex, 0) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(padIndex), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",Test pad,a:b0,b:b1,back:b4,dpup:b11,dpdown:b12,dpleft:b13,"
                                "dpright:b14,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    pad = SDL_JoystickOpen(padIndex);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    Step(2);
  }
  /// Presses and releases a button of the pad, a few frames each.
  void Tap(SDL_GameControllerButton b) {
    Hold(b, true);
    Hold(b, false);
  }
  void Hold(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED);
    Step(2);
  }
  void KeyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&e);
    Step(2);
  }
  void Key(SDL_Keycode sym) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) KeyEvent(type, sym);
  }
  Button* Focused() { return engine.GetSystem<UIEventSystem>()->focusedButton(); }

  Engine engine;
  PresentationSystem& presentation;
  std::array<Button*, 3> buttons{};
  std::array<int, 3> clicks{};
  int padIndex = -1;
  SDL_Joystick* pad = nullptr;
};

// Plugged in mid-run it is opened; pulled out, closed.
TEST_F(GameControllerTest, APadPluggedInIsReadAndOnePulledOutLetGo) {
  ASSERT_NE(presentation.controllers(), nullptr);
  ASSERT_TRUE(presentation.controllers()->ready());
  EXPECT_EQ(presentation.controllers()->count(), 0u);
  PlugPad();
  EXPECT_EQ(presentation.controllers()->count(), 1u);
  SDL_JoystickClose(pad);
  pad = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(padIndex), 0) << SDL_GetError();
  padIndex = -1;
  Step(2);
  EXPECT_EQ(presentation.controllers()->count(), 0u);
}

// The d-pad moves the focus to the nearest button its way, the south button presses the
// focused one: a tap at its centre, as a finger's (the game's polling sees it too, as it sees
// a finger's tap on a button), and the focus stays.
TEST_F(GameControllerTest, TheDPadMovesTheFocusAndTheSouthButtonPressesIt) {
  PlugPad();
  EXPECT_EQ(Focused(), nullptr);
  struct Move {
    SDL_GameControllerButton button;
    int focused;
  } moves[] = {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0},  // the first press focuses the first
               {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1},
               {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1},  // nothing further that way
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0},
               {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2},
               {SDL_CONTROLLER_BUTTON_DPAD_UP, 0}};
  for (const Move& m : moves) {
    Tap(m.button);
    EXPECT_EQ(Focused(), buttons[m.focused]) << "after d-pad " << m.button;
  }
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Hold(SDL_CONTROLLER_BUTTON_A, true);
  Hold(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 1}));
  EXPECT_EQ(Focused(), buttons[2]) << "the focus stays";
}

// With no button focused the south button is the game's tap, at the centre of the game area;
// the east button and Back are the back key.
TEST_F(GameControllerTest, WithoutAFocusTheSouthButtonTapsAndTheEastButtonIsBack) {
  PlugPad();
  Hold(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(engine.input().GetMouseButton(0));
  EXPECT_EQ(engine.input().mousePosition(), (glm::vec2{270.f, 480.f}));
  Hold(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(engine.input().GetMouseButton(0));
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 0}));
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
    Hold(b, true);
    EXPECT_TRUE(engine.input().GetKey(Key::Escape)) << "button " << b;
    Hold(b, false);
    EXPECT_FALSE(engine.input().GetKey(Key::Escape)) << "button " << b;
  }
}

// The keyboard moves the same focus: Tab in reading order, the arrows by direction; Enter
// presses the focused button; a pointer's press drops the focus.
TEST_F(GameControllerTest, TheKeyboardMovesTheSameFocus) {
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[0]);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[1]);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[2]);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[0]) << "round again";
  // Shift+Tab goes back, round the other way.
  KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[2]);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[1]);
  KeyEvent(SDL_KEYUP, SDLK_LSHIFT);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[2]);
  Key(SDLK_TAB);
  EXPECT_EQ(Focused(), buttons[0]);
  Key(SDLK_DOWN);
  EXPECT_EQ(Focused(), buttons[2]);
  Key(SDLK_RETURN);
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 1}));
  engine.input().InjectTap({20.f, 20.f});
  Step(2);
  EXPECT_EQ(Focused(), nullptr);
}

// The focused button is drawn with a halo around it; without the focus there is none.
TEST_F(GameControllerTest, TheFocusedButtonIsDrawnWithAHalo) {
  auto haloAt = [&](int x, int y) {
    Result<RgbImage> img = CaptureFrame(engine);
    EXPECT_TRUE(img) << img.error();
    const glm::ivec3 p = img ? img->at(x, y) : glm::ivec3{0};
    return p.r > 200 && p.g > 130 && p.g < 200 && p.b < 90;  // amber
  };
  // Just outside the left button's top edge, in game pixels from the top left: the button
  // spans y = 960 - 600 - 40 .. 960 - 600 + 40.
  const int x = 150, y = 960 - 600 - 40 - 2;
  Step();
  EXPECT_FALSE(haloAt(x, y));
  Key(SDLK_TAB);
  EXPECT_TRUE(haloAt(x, y));
}

}  // namespace
}  // namespace engine
