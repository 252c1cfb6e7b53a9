// What follows an outcome in the real game scene: the slide to the next level, the replay
// after a contact, the achievement marks and the final panel.

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "base/game_session.h"
#include "base/object_pooling_manager.h"
#include "engine/platform/house_ad_cards.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/text.h"
#include "play/canvas_manager.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "play/level.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

// Every achievement key that is present, as "key=value".
std::vector<std::string> MarksPresent(engine::PrefStore& prefs) {
  std::vector<std::string> present;
  for (int mark = 1; mark <= 10; ++mark) {
    const std::string_view key = keys::AchievementKey(mark);
    if (prefs.HasKey(key))
      present.push_back(std::string(key) + "=" + std::to_string(prefs.GetInt(key)));
  }
  return present;
}

int BuiltLevel(Quorvel::ABC::GameManager& gm) {
  return gm.currentLevel() ? gm.currentLevel()->levelNumber : 0;
}

using LevelFlowTest = GameFixture;

// A completed level slides the camera out to x = 50, jumps it to x = -50 with orthographic
// size 20, builds the next level there and slides back to x = 0, each slide 0.3 s.
TEST_F(LevelFlowTest, ACompletedLevelSlidesToTheNext) {
  StartPlaying();
  auto& gm = game();
  ASSERT_EQ(prefs().GetInt(keys::kLevel), 1);
  ASSERT_EQ(prefs().GetInt(keys::kLevelPlayed), 1);
  // A size other than the scene's, to see the slide put it back.
  camera().orthographicSize = 18.f;
  ASSERT_TRUE(WinLevel());
  ASSERT_TRUE(StepUntil([&] { return !outcomes.successComplete.empty(); }, 60));
  const double complete = outcomes.successComplete[0].time;
  EXPECT_EQ(BuiltLevel(gm), 1);

  // Out toward 50 (OutQuad, 0.3 s); the old level stays on screen all the way. The tween's
  // completion jumps the camera in the same frame, so x = 50 itself is never shown.
  float lastX = camera().transform().position().x;
  EXPECT_EQ(lastX, 0.f);
  ASSERT_TRUE(StepUntil(
      [&] {
        const float x = camera().transform().position().x;
        if (x < 0.f) return true;
        EXPECT_GE(x, lastX) << "the camera turned back before it reached 50";
        EXPECT_EQ(BuiltLevel(gm), 1);
        lastX = x;
        return false;
      },
      60));
  EXPECT_GT(lastX, 49.f);
  EXPECT_NEAR(engine.time().time - complete, 0.3, kOneFrame);

  // The frame of the jump: at -50, size 20, the next level built and saved.
  const glm::vec3 jumped = camera().transform().position();
  EXPECT_EQ(jumped.x, -50.f);
  EXPECT_EQ(jumped.z, -10.f);
  EXPECT_EQ(camera().orthographicSize, 20.f);
  EXPECT_EQ(BuiltLevel(gm), 2);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 2);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 2);
  EXPECT_EQ(prefs().GetInt(keys::kLevelCount), 2);
  EXPECT_EQ(FindAny("m_levelText")->GetComponent<engine::Text>()->text(), "Level : 2 / 250");
  EXPECT_EQ(gm.textNumLevel->text(), "2");
  const double jump = engine.time().time;

  // Back to 0 in 0.3 s, and it stays there.
  ASSERT_TRUE(StepUntil([&] { return camera().transform().position().x == 0.f; }, 30));
  EXPECT_NEAR(engine.time().time - jump, 0.3, kOneFrame);
  Step(30);
  EXPECT_EQ(camera().transform().position().x, 0.f);
  EXPECT_EQ(camera().orthographicSize, 20.f);
  EXPECT_EQ(BuiltLevel(gm), 2);
}

// "LEVEL" records the highest level opened: playing an older level does not lower it.
TEST_F(LevelFlowTest, CompletingAnOlderLevelLeavesTheHighestOpened) {
  prefs().SetInt(keys::kLevel, 10);
  prefs().SetInt(keys::kLevelPlayed, 1);
  StartPlaying();
  ASSERT_TRUE(WinLevel());
  ASSERT_TRUE(StepUntil([&] { return BuiltLevel(game()) == 2; }, 90));
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 10);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 2);
}

// After a contact the same level is rebuilt 0.3 s after OnFailComplete, once the camera is
// back at x = 0; the level keys keep their values and the orthographic size is left alone.
TEST_F(LevelFlowTest, AContactReplaysTheSameLevel) {
  prefs().SetInt(keys::kLevelPlayed, 10);
  prefs().SetInt(keys::kLevel, 12);
  prefs().SetInt(keys::kLife, 3);
  StartPlaying();
  auto& gm = game();
  ASSERT_TRUE(ShootIntoRimPin());
  ASSERT_TRUE(StepUntil([&] { return !outcomes.failStart.empty(); }, 30));
  camera().orthographicSize = 18.f;
  ASSERT_TRUE(StepUntil([&] { return !outcomes.failComplete.empty(); }, 60));
  const double complete = outcomes.failComplete[0].time;
  ASSERT_TRUE(gm.isGameOver);

  ASSERT_TRUE(StepUntil([&] { return !gm.isGameOver; }, 60)) << "the level was not rebuilt";
  EXPECT_NEAR(engine.time().time - complete, 0.3, kOneFrame);
  EXPECT_EQ(BuiltLevel(gm), 10);
  EXPECT_EQ(gm.waitingDots().size(), 6u);
  EXPECT_EQ(RimPins().size(), 9u);
  EXPECT_EQ(camera().transform().position().x, 0.f);
  EXPECT_EQ(camera().orthographicSize, 18.f);
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 12);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 10);
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  EXPECT_EQ(FindAny("lifeCount")->GetComponent<engine::Text>()->text(), "Life :  2 / 3");
  EXPECT_EQ(outcomes.failStart.size(), 1u);
}

// The next level is built from the pool: every pin of the old level is put away, the new one
// takes its own and the pool does not grow.
TEST_F(LevelFlowTest, TheNextLevelReusesThePool) {
  prefs().SetInt(keys::kLevelPlayed, 4);
  StartPlaying();
  auto& gm = game();
  ASSERT_TRUE(WinLevel());
  ASSERT_TRUE(StepUntil([&] { return BuiltLevel(gm) == 5; }, 90));
  std::vector<Quorvel::ABC::DotManager*> active;
  engine.FindAll(active);
  EXPECT_EQ(active.size(), 15u);
  EXPECT_EQ(RimPins().size(), 4u);
  EXPECT_EQ(gm.waitingDots().size(), 11u);
  EXPECT_EQ(Quorvel::ABC::ObjectPoolingManager::Instance(engine).GetObjects("DotTemplate").size(),
            20u);
  EXPECT_EQ(gm.CircleBorder->localScale(), glm::vec3(1.f)) << "the success growth is undone";
}

// Where a level starts, every pin stands where it belongs from the frame it is built on: on
// the rim, or in the column below it; none comes sliding from where it was left (far above
// the view, or in the old rim) across the circle. Checked in the first level, the next one
// after a win and the same one after a contact.
class LevelStartPinsTest : public GameFixture {
 protected:
  /// The active pins that stand neither on the rim nor in the column below it, as "x,y".
  /// The rim pins all stand at one distance from the centre; the column hangs on x = 0, 2
  /// units or more below the rim's lowest point.
  std::vector<std::string> StrayPins() {
    auto& gm = game();
    float rim = gm.positionTouchBorder();
    std::vector<Quorvel::ABC::DotManager*> pins;
    engine.FindAll(pins);
    for (auto* pin : pins)
      if (pin->transform().parent() == gm.CircleBorder.get())
        rim = glm::length(glm::vec2(pin->transform().position()));
    std::vector<std::string> stray;
    for (auto* pin : pins) {
      const glm::vec3 p = pin->transform().position();
      const bool onRim = pin->transform().parent() == gm.CircleBorder.get() &&
                         std::abs(glm::length(glm::vec2(p)) - rim) < 0.01f;
      const bool inColumn = std::abs(p.x) < 1e-3f && p.y <= -rim - 2.f + 1e-3f;
      if (!onRim && !inColumn) stray.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    }
    return stray;
  }
  /// Steps until a level is built (an attempt ends first, when one is in play), checks that
  /// it is `level`, then checks each frame of the next 0.4 s.
  void ExpectNoStrayPinsOnceBuilt(int level) {
    auto& gm = game();
    ASSERT_TRUE(StepUntil([&] { return gm.isGameOver; }, 120));
    ASSERT_TRUE(StepUntil([&] { return !gm.isGameOver; }, 240)) << "no level was built";
    EXPECT_EQ(BuiltLevel(gm), level);
    for (int frame = 0; frame < 24; ++frame) {
      EXPECT_EQ(StrayPins(), std::vector<std::string>{}) << "frame " << frame;
      Step();
    }
  }
};

TEST_F(LevelStartPinsTest, NoPinStandsAwayFromTheRimOrTheColumnAtALevelStart) {
  prefs().SetInt(keys::kLevelPlayed, 4);
  prefs().SetInt(keys::kLife, 3);
  LoadGame();
  WaitForIntro();
  Press("buttonPlayIntro");
  ExpectNoStrayPinsOnceBuilt(4);
  ASSERT_TRUE(StepUntil([&] {
    auto* intro = FindAny("IntroMenuGO");
    return intro && !intro->activeSelf();
  }));
  ASSERT_TRUE(WinLevel());
  ExpectNoStrayPinsOnceBuilt(5);
  ASSERT_TRUE(ShootIntoRimPin());
  ExpectNoStrayPinsOnceBuilt(5);
}

// A disabled canvas no longer hears the outcomes: a completed level starts no next one.
TEST_F(LevelFlowTest, ADisabledCanvasStartsNoNextLevel) {
  StartPlaying();
  canvas().set_enabled(false);
  ASSERT_TRUE(WinLevel());
  ASSERT_TRUE(StepUntil([&] { return !outcomes.successComplete.empty(); }, 60));
  StepSeconds(1.0);
  EXPECT_EQ(BuiltLevel(game()), 1);
  EXPECT_TRUE(game().isGameOver);
  EXPECT_EQ(camera().transform().position().x, 0.f);
  EXPECT_FALSE(prefs().HasKey(keys::AchievementKey(1)));
}

// ---- Marks and the final panel -------------------------------------------------------------

struct CountCase {
  int levelCount;
  int mark;    // the achievement written, or 0 for none
  bool final;  // the final panel instead of the next level
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << "LevelCount " << c.levelCount << ": ";
  if (c.final)
    *os << "the final panel";
  else if (c.mark)
    *os << "Achievement" << c.mark;
  else
    *os << "no mark";
}

std::string CountName(const ::testing::TestParamInfo<CountCase>& info) {
  return "LevelCount" + std::to_string(info.param.levelCount);
}

class LevelCountTest : public GameFixture, public ::testing::WithParamInterface<CountCase> {};

// Completing a level looks at the level on screen (the session's, saved as "LevelCount"):
// below 250 it writes the mark of that count, if it has one, and starts the next level; from
// 250 on it shows the final panel, writes no mark and starts nothing.
TEST_P(LevelCountTest, ACompletedLevelWritesTheMarkOfItsCount) {
  const CountCase c = GetParam();
  StartPlaying();
  auto& gm = game();
  // The count of the level on screen, as if that level were being played.
  Quorvel::ABC::GameSession::Of(engine).ShowLevel(c.levelCount);
  ASSERT_TRUE(WinLevel());
  ASSERT_TRUE(StepUntil([&] { return !outcomes.successComplete.empty(); }, 60));
  StepSeconds(1.0);

  const std::vector<std::string> expected =
      c.mark ? std::vector<std::string>{std::string(keys::AchievementKey(c.mark)) + "=1"}
             : std::vector<std::string>{};
  EXPECT_EQ(MarksPresent(prefs()), expected);
  EXPECT_EQ(FindAny("levelComplete")->activeSelf(), c.final);
  if (c.final) {
    EXPECT_EQ(BuiltLevel(gm), 1);
    EXPECT_TRUE(gm.isGameOver) << "a level was started after the final panel";
    EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 1);
    EXPECT_EQ(camera().transform().position().x, 0.f);
  } else {
    EXPECT_EQ(BuiltLevel(gm), c.levelCount + 1);
    EXPECT_FALSE(gm.isGameOver);
    EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), c.levelCount + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Marks, LevelCountTest,
                         ::testing::Values(CountCase{1, 1, false}, CountCase{4, 0, false},
                                           CountCase{5, 2, false}, CountCase{10, 3, false},
                                           CountCase{25, 4, false}, CountCase{50, 5, false},
                                           CountCase{75, 6, false}, CountCase{100, 7, false},
                                           CountCase{125, 8, false}, CountCase{150, 9, false},
                                           CountCase{151, 0, false}, CountCase{249, 0, false},
                                           CountCase{250, 0, true}, CountCase{400, 0, true}),
                         CountName);

// The whole way through level 250 itself: its count comes from the level text, and its
// completion shows the final panel and leaves "LEVEL_PLAYED" at 250.
// What the game's own ads promise is what a run gives: levels up to the final panel's count.
TEST(HouseAdsTest, EveryCountOfLevelsTheCardsNameIsTheOneARunGives) {
  const std::regex count("([0-9]+) levels");
  int named = 0;
  for (int card = 0; card < engine::house_ads::CardCount(); ++card) {
    const std::string& line = engine::house_ads::CardLine(card);
    for (std::sregex_iterator m(line.begin(), line.end(), count), end; m != end; ++m, ++named)
      EXPECT_EQ(std::stoi((*m)[1]), Quorvel::ABC::CanvasManager::kFinalLevelCount) << line;
  }
  EXPECT_GT(named, 0);
}

TEST_F(LevelFlowTest, CompletingLevel250ShowsTheFinalPanelAndStartsNothing) {
  prefs().SetInt(keys::kLevelPlayed, 250);
  prefs().SetInt(keys::kLevel, 250);
  StartPlaying();
  auto& gm = game();
  ASSERT_EQ(BuiltLevel(gm), 250);
  ASSERT_EQ(prefs().GetInt(keys::kLevelCount), 250);
  ASSERT_TRUE(WinLevel());
  ASSERT_TRUE(StepUntil([&] { return !outcomes.successComplete.empty(); }, 60));
  EXPECT_TRUE(FindAny("levelComplete")->activeSelf());
  const int live = tweens().liveCount();
  StepSeconds(2.0);
  EXPECT_EQ(BuiltLevel(gm), 250);
  EXPECT_TRUE(gm.isGameOver);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 250);
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 250);
  EXPECT_TRUE(MarksPresent(prefs()).empty());
  EXPECT_EQ(camera().transform().position().x, 0.f);
  EXPECT_FALSE(tweens().IsTweening(camera().transform())) << "a slide was started";
  EXPECT_LE(tweens().liveCount(), live);
}

}  // namespace
}  // namespace vorlix_test
