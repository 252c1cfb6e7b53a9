// Building a level attempt in the real game scene: the rim pins, the numbered column, and the
// pins' first-frame reset that must leave rim pins with line and collider on.

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "base/object_pooling_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/text.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "play/level.h"
#include "save/pref_keys.h"
#include "scenes/look.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;
using Quorvel::ABC::DotManager;

// Degrees in [0, 360) of a world point around the centre.
float PolarAngle(glm::vec3 p) {
  float a = glm::degrees(std::atan2(p.y, p.x));
  return a < 0.f ? a + 360.f : a;
}

// Difference of two angles in degrees, in (-180, 180].
float AngleBetween(float a, float b) {
  float d = std::fmod(a - b + 540.f, 360.f) - 180.f;
  return d == -180.f ? 180.f : d;
}

bool LineShown(DotManager& pin) {
  return pin.line->activeSelf();
}
bool ColliderOn(DotManager& pin) {
  return pin.GetComponent<engine::Collider2D>()->enabled();
}

struct BuildCase {
  int level;
  int rimPins;
  int waitingPins;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << "level " << c.level << ": " << c.rimPins << " rim pins, " << c.waitingPins << " waiting";
}

class LevelBuildTest : public GameFixture, public ::testing::WithParamInterface<BuildCase> {};

// The rim pins stand 360/n degrees apart with the last one placed straight below the centre;
// the waiting pins hang in a column below the rim numbered 1, 2, ... from the top, number 1
// first to fly.
TEST_P(LevelBuildTest, RimAndColumnStandWhereTheLevelSays) {
  const BuildCase c = GetParam();
  prefs().SetInt(keys::kLevelPlayed, c.level);
  prefs().SetInt(keys::kLevel, c.level);
  StartPlaying();
  auto& gm = game();
  ASSERT_EQ(gm.currentLevel()->levelNumber, c.level);
  ASSERT_EQ(gm.currentLevel()->numberDotsOnCircle, c.rimPins);
  ASSERT_EQ(gm.currentLevel()->numberDotsToCreate, c.waitingPins);
  // The rim rests during its first line pulse (1.2 s), long after the intro's 0.7 s.
  ASSERT_EQ(gm.CircleBorder->angle(), gm.rimTurn().from);

  const float r = gm.positionTouchBorder();
  const auto rim = RimPins();
  ASSERT_EQ(static_cast<int>(rim.size()), c.rimPins);
  if (c.rimPins > 0) {
    const float step = 360.f / static_cast<float>(c.rimPins);
    EXPECT_NEAR(gm.CircleBorder->angle(), (c.rimPins - 1) * step, 1e-3f);
    for (int i = 0; i < c.rimPins; ++i) {
      const glm::vec3 p = rim[i]->transform().position();
      SCOPED_TRACE("rim pin " + std::to_string(i));
      EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-4f);
      // Pin i went in when the rim stood at i steps; the rim has since turned to n - 1 steps.
      EXPECT_NEAR(AngleBetween(PolarAngle(p), 270.f + (c.rimPins - 1 - i) * step), 0.f, 1e-2f);
      EXPECT_FALSE(rim[i]->textNum->object().activeSelf()) << "rim pins show no number";
    }
    const glm::vec3 last = rim.back()->transform().position();
    EXPECT_NEAR(last.x, 0.f, 1e-4f);
    EXPECT_NEAR(last.y, -r, 1e-4f);
  }

  const auto& column = gm.waitingDots();
  ASSERT_EQ(static_cast<int>(column.size()), c.waitingPins);
  const float s = gm.sizeDotValue();
  EXPECT_NEAR(s, 1.1f * vorlix::look::kPinHead, 1e-5f);  // the head's width, measured
  for (int i = 0; i < c.waitingPins; ++i) {
    DotManager& pin = *column[i];
    SCOPED_TRACE("waiting pin " + std::to_string(i));
    EXPECT_EQ(pin.textNum->text(), std::to_string(i + 1));
    EXPECT_TRUE(pin.textNum->object().activeSelf());
    EXPECT_FALSE(ColliderOn(pin));
    const glm::vec3 p = pin.transform().position();
    EXPECT_NEAR(p.x, 0.f, 1e-4f);
    EXPECT_NEAR(p.y, -2.f - r - s * static_cast<float>(i + 2), 1e-4f);
  }
  // A level uses at most 15 pins: the 20 prepared copies suffice.
  EXPECT_EQ(Quorvel::ABC::ObjectPoolingManager::Instance(engine).GetObjects("DotTemplate").size(),
            20u);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBuildTest,
                         ::testing::Values(BuildCase{1, 0, 3}, BuildCase{10, 9, 6},
                                           BuildCase{5, 4, 11}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

using RimPinResetTest = GameFixture;

// A fresh pool copy gets its first update the frame after it was placed, and that reset hides
// the line and turns the collider off; the 0.01 s real-time call of ActivateLine runs later in
// the same frame and turns both on again.
TEST_F(RimPinResetTest, RimPinsKeepLineAndColliderAfterTheFirstFrameReset) {
  prefs().SetInt(keys::kLevelPlayed, 10);
  LoadGame();
  WaitForIntro();
  Press("buttonPlayIntro");
  auto& gm = game();
  ASSERT_EQ(gm.currentLevel(), nullptr);
  Step();  // the level is built in this frame
  ASSERT_NE(gm.currentLevel(), nullptr);
  auto rim = RimPins();
  ASSERT_EQ(rim.size(), 9u);
  for (DotManager* pin : rim) {
    EXPECT_TRUE(LineShown(*pin));
    EXPECT_TRUE(ColliderOn(*pin));
  }

  // The frame of the first update and of the real-time call, then a while after.
  for (int frame = 1; frame <= 30; ++frame) {
    Step();
    for (std::size_t i = 0; i < rim.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(frame) + ", rim pin " + std::to_string(i));
      EXPECT_TRUE(LineShown(*rim[i]));
      EXPECT_TRUE(ColliderOn(*rim[i]));
    }
  }

  // Waiting pins keep their line hidden and collider off.
  for (const auto& pin : gm.waitingDots()) {
    EXPECT_FALSE(LineShown(*pin));
    EXPECT_FALSE(ColliderOn(*pin));
  }
}

// The same holds for copies used before: after a failed attempt the level is rebuilt from
// pins that have already had their first update.
TEST_F(RimPinResetTest, RebuiltRimPinsKeepLineAndCollider) {
  prefs().SetInt(keys::kLevelPlayed, 10);
  prefs().SetInt(keys::kLife, 3);
  StartPlaying();
  ASSERT_TRUE(ShootIntoRimPin());
  auto& gm = game();
  ASSERT_TRUE(StepUntil([&] { return !outcomes.failComplete.empty(); }, 120));
  ASSERT_TRUE(StepUntil([&] { return !gm.isGameOver; }, 60)) << "the level was not replayed";
  for (int frame = 0; frame <= 10; ++frame) {
    auto rim = RimPins();
    ASSERT_EQ(rim.size(), 9u);
    for (std::size_t i = 0; i < rim.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(frame) + ", rim pin " + std::to_string(i));
      EXPECT_TRUE(LineShown(*rim[i]));
      EXPECT_TRUE(ColliderOn(*rim[i]));
    }
    Step();
  }
}

// ---- The rim's endless turn ---------------------------------------------------------------

class RimTurnTest : public GameFixture, public ::testing::WithParamInterface<int> {};

// Each turn kills its sequence and builds the next from its own loop callback: a turn lasts
// its line pulse plus rotateDelay, goes clockwise by 360 to 499 degrees from where the last one
// ended (the reversed half of a Yoyo never plays), and the tween engine does not grow.
TEST_P(RimTurnTest, TheRimTurnsForeverOneTurnAtATime) {
  prefs().SetInt(keys::kLevelPlayed, GetParam());
  StartPlaying();
  auto& gm = game();
  const float delay = gm.currentLevel()->rotateDelay;
  Quorvel::ABC::GameManager::RimTurn turn = gm.rimTurn();
  const int live = tweens().liveCount();
  std::size_t slots = 0;
  for (int turns = 0; turns < 3; ++turns) {
    SCOPED_TRACE("turn " + std::to_string(turns));
    EXPECT_NEAR(turn.pulse, 1.2f, 1e-6f);
    EXPECT_EQ(turn.duration, delay);
    EXPECT_GE(-turn.to, 360.f);
    EXPECT_LT(-turn.to, 500.f);
    ASSERT_TRUE(StepUntil([&] { return gm.rimTurn().launchTime != turn.launchTime; },
                          static_cast<int>((delay + 3.f) * 60.f)));
    const auto next = gm.rimTurn();
    EXPECT_GE(next.launchTime - turn.launchTime, turn.pulse + turn.duration - 1e-6);
    EXPECT_LE(next.launchTime - turn.launchTime, turn.pulse + turn.duration + kOneFrame);
    EXPECT_NEAR(AngleBetween(next.from, turn.to), 0.f, 1e-2f) << "starts where the last ended";
    EXPECT_NE(next.to, turn.to) << "a new angle is drawn at each turn";
    EXPECT_EQ(tweens().liveCount(), live);
    if (turns == 0) slots = tweens().slotCount();
    EXPECT_LE(tweens().slotCount(), slots);
    turn = next;
  }
}

INSTANTIATE_TEST_SUITE_P(LoopTypes, RimTurnTest, ::testing::Values(1, 601),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace vorlix_test
