// Shooting in the real game scene: taps fire pins, a completed level and a contact each
// announce themselves through GameManager's events, at the times the player sees them.

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/game_session.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/text.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "play/input_touch.h"
#include "play/level.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;
using Quorvel::ABC::DotManager;
using Quorvel::ABC::InputTouch;

// ---- A completed level ---------------------------------------------------------------------

struct VideoCase {
  std::optional<int> before;  // nothing: the key is absent
  int after;
};

void PrintTo(const VideoCase& c, std::ostream* os) {
  *os << "videoCount " << (c.before ? std::to_string(*c.before) : "absent") << " -> " << c.after;
}

class LevelWonTest : public GameFixture, public ::testing::WithParamInterface<VideoCase> {};

// Writes the interstitial counter in every frame's update, after GameManager's own check (which
// sets a 3 back to 0), so that a landing in that frame's tweens finds the value written.
class HoldVideoCount : public engine::Component {
 public:
  int value = 0;

 protected:
  void OnUpdate() override { engine().prefs().SetInt(keys::kVideoCount, value); }
};

// The last landing raises OnSuccessStart in its own frame and OnSuccessComplete 0.4 s later,
// when the rim has grown to twice its size; the interstitial counter stops at 3.
TEST_P(LevelWonTest, TheLastLandingRaisesBothSuccessEventsFourTenthsApart) {
  const VideoCase c = GetParam();
  if (c.before) prefs().SetInt(keys::kVideoCount, *c.before);
  // Read inside the raise: later checks of the game may show an interstitial and reset it.
  std::optional<int> videoCount;
  outcomes.inside = [&] {
    if (outcomes.successStart.size() == 1 && !videoCount)
      videoCount = prefs().GetInt(keys::kVideoCount);
  };
  StartPlaying();
  auto& gm = game();
  ASSERT_EQ(gm.currentLevel()->levelNumber, 1);
  // A 3 lasts until the game's next check; hold it there to see a landing find it.
  if (c.before == 3) engine.CreateObject("holdVideoCount").AddComponent<HoldVideoCount>().value = 3;

  while (gm.waitingDots().size() > 1) ASSERT_TRUE(ShootClear());
  ASSERT_TRUE(outcomes.successStart.empty());
  engine::Ref<DotManager> last = gm.waitingDots().front().get();
  ASSERT_TRUE(ShootWhen([](float d) { return d > 0.7f; }));
  std::int64_t landed = -1;
  ASSERT_TRUE(StepUntil([&] {
    if (landed < 0 && &last->transform().parent()->object() == &gm.CircleBorder->object())
      landed = engine.time().frameCount;
    return !outcomes.successComplete.empty();
  }));
  EXPECT_NEAR(gm.CircleBorder->localScale().x, 2.f, 1e-5f) << "grown to twice its size";

  ASSERT_EQ(outcomes.successStart.size(), 1u);
  ASSERT_EQ(outcomes.successComplete.size(), 1u);
  EXPECT_EQ(outcomes.successStart[0].frame, landed);
  EXPECT_NEAR(outcomes.successComplete[0].time - outcomes.successStart[0].time, 0.4, kOneFrame);
  EXPECT_TRUE(outcomes.failStart.empty());
  EXPECT_TRUE(outcomes.failComplete.empty());
  EXPECT_EQ(videoCount, c.after);
}

INSTANTIATE_TEST_SUITE_P(VideoCount, LevelWonTest,
                         ::testing::Values(VideoCase{std::nullopt, 1}, VideoCase{0, 1},
                                           VideoCase{2, 3}, VideoCase{3, 3}),
                         [](const auto& info) {
                           const auto& before = info.param.before;
                           return "From" + (before ? std::to_string(*before) : "Absent");
                         });

// ---- Taps ---------------------------------------------------------------------------------

using TapTest = GameFixture;

// At most one pin flies: a tap during a flight fires nothing and is not kept for later.
TEST_F(TapTest, ATapDuringAFlightIsIgnored) {
  StartPlaying();
  auto& gm = game();
  ASSERT_EQ(gm.waitingDots().size(), 3u);
  engine::Ref<DotManager> first = gm.waitingDots().front().get();
  ASSERT_TRUE(ShootWhen([](float d) { return d > 0.7f; }));
  ASSERT_EQ(gm.waitingDots().size(), 2u);
  EXPECT_FALSE(gm.playerCanShoot);

  Step();
  ASSERT_NE(&first->transform().parent()->object(), &gm.CircleBorder->object()) << "landed early";
  TapShot();
  EXPECT_EQ(gm.waitingDots().size(), 2u);

  ASSERT_TRUE(StepUntil([&] { return gm.playerCanShoot; }, 30));
  EXPECT_EQ(&first->transform().parent()->object(), &gm.CircleBorder->object());
  Step(5);
  EXPECT_EQ(gm.waitingDots().size(), 2u) << "the ignored tap fired later";
  EXPECT_EQ(RimPins().size(), 1u);

  ASSERT_TRUE(ShootClear());
  EXPECT_EQ(gm.waitingDots().size(), 1u);
  EXPECT_EQ(RimPins().size(), 2u);
}

// Taps while the intro shows are ignored by the game; so are taps off the screen, on any side.
TEST_F(TapTest, TapsOnTheIntroOrOffTheScreenFireNothing) {
  LoadGame();
  WaitForIntro();
  Press("buttonPlayIntro");
  Step();  // the level is built, the intro still covers it
  auto& gm = game();
  ASSERT_FALSE(gm.isGameOver);
  TapShot();
  EXPECT_EQ(gm.waitingDots().size(), 3u);

  ASSERT_TRUE(StepUntil([&] { return !FindAny("IntroMenuGO")->activeSelf(); }));
  const float w = static_cast<float>(engine.screen().width);
  const float h = static_cast<float>(engine.screen().height);
  for (glm::vec2 off :
       {glm::vec2{w, 480.f}, glm::vec2{-1.f, 480.f}, glm::vec2{270.f, h}, glm::vec2{270.f, -1.f}}) {
    engine.input().InjectTap(off);
    Step(2);
    EXPECT_EQ(gm.waitingDots().size(), 3u) << "a tap at " << off.x << ", " << off.y;
  }
  TapShot();
  EXPECT_EQ(gm.waitingDots().size(), 2u);
}

// The tap's own position decides, not where the pointer is when the game hears it: a tap off
// the screen fires nothing with the pointer on it, and one on the screen fires with the pointer
// gone from it.
TEST_F(TapTest, TheTapsOwnPositionDecidesWhetherItFires) {
  StartPlaying();
  auto& gm = game();
  auto& tapped = Quorvel::ABC::GameSession::Of(engine).OnTouchScreen;
  engine.input().InjectMouseMove({270.f, 480.f});
  Step();
  tapped.Raise({-1.f, 480.f});
  EXPECT_EQ(gm.waitingDots().size(), 3u);
  engine.input().InjectMouseMove({-1.f, -1.f});
  Step();
  tapped.Raise({270.f, 480.f});
  EXPECT_EQ(gm.waitingDots().size(), 2u);
}

// On a touch screen the same taps play: the intro's button, then shots.
TEST_F(TapTest, OnATouchScreenTouchesPlay) {
  engine.input().SetMobilePlatform(true);
  StartPlaying();
  auto& gm = game();
  ASSERT_EQ(gm.waitingDots().size(), 3u);
  ASSERT_TRUE(ShootClear());
  EXPECT_EQ(gm.waitingDots().size(), 2u);
  EXPECT_EQ(RimPins().size(), 1u);
}

// ---- A contact ----------------------------------------------------------------------------

struct LifeCase {
  std::optional<int> before;
  int after;
  const char* label;
  bool gameOver;
};

void PrintTo(const LifeCase& c, std::ostream* os) {
  *os << "Life " << (c.before ? std::to_string(*c.before) : "absent") << " -> " << c.after
      << (c.gameOver ? ", game over" : "");
}

class ContactFixture : public GameFixture {
 protected:
  // Plays level 10 and fires the top pin into a rim pin; returns after the contact's frame.
  void FailLevel10() {
    prefs().SetInt(keys::kLevelPlayed, 10);
    StartPlaying();
    flying = game().waitingDots().front().get();
    ASSERT_TRUE(ShootIntoRimPin());
    ASSERT_TRUE(StepUntil([&] { return !outcomes.failStart.empty(); }, 30)) << "no contact";
  }
  engine::Ref<DotManager> flying;
};

class ContactTest : public ContactFixture, public ::testing::WithParamInterface<LifeCase> {};

// A contact costs a life at once and raises OnFailStart; OnFailComplete follows 0.6 s later.
// The last life also shows the game-over panel, records how the game was left and switches
// touch input off.
TEST_P(ContactTest, AContactCostsALifeAndRaisesBothFailEvents) {
  const LifeCase c = GetParam();
  if (c.before) prefs().SetInt(keys::kLife, *c.before);
  FailLevel10();
  auto& gm = game();

  // The contact is real: the pin touches a rim pin, and both colliders are off.
  EXPECT_LT(NearestPinDistance(*flying), 0.4f);
  EXPECT_FALSE(flying->GetComponent<engine::Collider2D>()->enabled());
  int collidersOff = 0;
  for (DotManager* pin : RimPins())
    if (!pin->GetComponent<engine::Collider2D>()->enabled()) ++collidersOff;
  EXPECT_EQ(collidersOff, 1);
  EXPECT_TRUE(gm.isGameOver);

  EXPECT_EQ(prefs().GetInt(keys::kLife), c.after);
  EXPECT_EQ(gm.lifeCount->text(), c.label);
  EXPECT_EQ(FindAny("gameOver")->activeSelf(), c.gameOver);
  EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), c.gameOver ? 2 : 0);
  EXPECT_EQ(prefs().HasKey(keys::kFromGamePlay), c.gameOver);
  EXPECT_EQ(FindAny("inputTouch")->GetComponent<InputTouch>()->enabled(), !c.gameOver);

  ASSERT_TRUE(StepUntil([&] { return !outcomes.failComplete.empty(); }, 60));
  Step(60);
  ASSERT_EQ(outcomes.failStart.size(), 1u);
  ASSERT_EQ(outcomes.failComplete.size(), 1u);
  EXPECT_NEAR(outcomes.failComplete[0].time - outcomes.failStart[0].time, 0.6, kOneFrame);
  EXPECT_NEAR(outcomes.failComplete[0].realTime - outcomes.failStart[0].realTime, 0.6, kOneFrame);
  EXPECT_TRUE(outcomes.successStart.empty());
  EXPECT_TRUE(outcomes.successComplete.empty());
  EXPECT_EQ(prefs().GetInt(keys::kLife), c.after) << "one life per contact";

  // The level is rebuilt behind the panel all the same; with touch off, taps fire nothing.
  ASSERT_FALSE(gm.isGameOver);
  const std::size_t waiting = gm.waitingDots().size();
  TapShot();
  Step();
  EXPECT_EQ(gm.waitingDots().size(), c.gameOver ? waiting : waiting - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lives, ContactTest,
    ::testing::Values(LifeCase{3, 2, "Life : 2/3", false}, LifeCase{2, 1, "Life : 1/3", false},
                      LifeCase{1, 0, "Life : 0/3", true},
                      LifeCase{std::nullopt, -1, "Life : -1/3", true},
                      // The stored count stops at the bottom of the int
                      // range instead of wrapping round to the top.
                      LifeCase{INT_MIN, INT_MIN, "Life : -2147483648/3", true}),
    [](const auto& info) {
      const auto& before = info.param.before;
      if (before && *before == INT_MIN) return std::string("FromIntMin");
      return "From" + (before ? std::to_string(*before) : "Absent");
    });

using ContactStopsEverythingTest = ContactFixture;

// Every tween of the game stops at the contact: the rim no longer turns, the flying pin stays
// where it touched, the column stops sliding. Only the fail sequence's own tweens run.
TEST_F(ContactStopsEverythingTest, EveryTweenStopsAtTheContact) {
  prefs().SetInt(keys::kLife, 3);
  FailLevel10();
  auto& gm = game();
  // Inside the raise of OnFailStart every earlier tween has been killed and the fail
  // sequence has not yet started its own.
  ASSERT_EQ(outcomes.failStart.size(), 1u);
  EXPECT_EQ(outcomes.failStart[0].liveTweens, 0);
  // After the contact's frame: the background colour and the camera's shake, nothing else.
  EXPECT_EQ(tweens().liveCount(), 2);
  EXPECT_TRUE(tweens().IsTweening(camera()));
  EXPECT_TRUE(tweens().IsTweening(camera().transform()));
  EXPECT_FALSE(tweens().IsTweening(*gm.CircleBorder));
  EXPECT_FALSE(tweens().IsTweening(flying->transform()));

  const float rimAngle = gm.CircleBorder->angle();
  const glm::vec3 pinAt = flying->transform().position();
  std::vector<glm::vec3> column;
  for (const auto& pin : gm.waitingDots()) column.push_back(pin->transform().position());
  ASSERT_FALSE(column.empty());

  // Until the replay rebuilds the level, nothing of the attempt moves.
  int frames = 0;
  while (outcomes.failComplete.empty() && frames < 60) {
    Step();
    ++frames;
    SCOPED_TRACE("frame " + std::to_string(frames) + " after the contact");
    ASSERT_EQ(gm.CircleBorder->angle(), rimAngle);
    ASSERT_EQ(flying->transform().position(), pinAt);
    for (std::size_t i = 0; i < column.size(); ++i)
      ASSERT_EQ(gm.waitingDots()[i]->transform().position(), column[i]);
  }
  EXPECT_FALSE(outcomes.failComplete.empty());
  // The camera's shake ends where it began.
  const glm::vec3 cam = camera().transform().position();
  EXPECT_NEAR(cam.x, 0.f, 1e-4f);
  EXPECT_NEAR(cam.y, 2.f, 1e-4f);
}

}  // namespace
}  // namespace vorlix_test
