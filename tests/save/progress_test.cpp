#include "save/progress.h"

#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "save/achievements.h"

namespace Quorvel::ABC {
namespace {

using Values = engine::PrefStore::Values;

/// A move of the saved progress: the store before it, the move, the whole store after it
/// (every key, spelled as the saved file spells it), and what the move answered, if anything.
struct MoveCase {
  const char* name;
  Values before;
  std::function<int(Progress&)> move;
  Values after;
  int answer = 0;
};

engine::PrefStore StoreOf(const Values& values) {
  engine::PrefStore store;
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      store.SetInt(key, *i);
    else
      store.SetString(key, std::get<std::string>(value));
  }
  return store;
}

/// The services' identifier of mark `mark`, as the console numbers them.
std::string ServicesIdOf(int mark) {
  return (mark < 10 ? "vorlix.achieve.n0" : "vorlix.achieve.n") + std::to_string(mark);
}

template <void (Progress::*Move)()>
int Do(Progress& p) {
  (p.*Move)();
  return 0;
}

class ProgressMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ProgressMoveTest, WritesExactlyItsKeys) {
  const MoveCase& c = GetParam();
  engine::PrefStore store = StoreOf(c.before);
  Progress progress(store);
  EXPECT_EQ(c.move(progress), c.answer);
  EXPECT_EQ(store.values(), c.after);
}

const MoveCase kMoves[] = {
    // The splash's first run, and a later one once the menu has been shown.
    {"FirstRunOnAnEmptyStore",
     {},
     Do<&Progress::FirstRun>,
     {{"Life", 3}, {"videoCount", 0}, {"backMain", 0}}},
    {"FirstRunAfterARestartKeepsTheName",
     {{"IsFirstTime", 0}, {"PlayerName", "ZOÉ"}, {"Life", 1}},
     Do<&Progress::FirstRun>,
     {{"IsFirstTime", 0}, {"PlayerName", "ZOÉ"}, {"Life", 3}, {"videoCount", 0}, {"backMain", 0}}},
    {"NoFirstRunOnceTheMenuWasShown",
     {{"IsFirstTime", 1}, {"Life", 1}, {"videoCount", 2}},
     Do<&Progress::FirstRun>,
     {{"IsFirstTime", 1}, {"Life", 1}, {"videoCount", 2}}},
    {"MenuShown", {{"Life", 3}}, Do<&Progress::MenuShown>, {{"Life", 3}, {"IsFirstTime", 1}}},

    // The menu's play: one life after a level was left (1) or lost (2), else nothing.
    {"PlayAfterLeavingALevel",
     {{"FromGamePlay", 1}, {"Life", 3}},
     Do<&Progress::PlayFromMenu>,
     {{"FromGamePlay", 0}, {"Life", 1}}},
    {"PlayAfterTheLastLifeWasLost",
     {{"FromGamePlay", 2}, {"Life", 0}},
     Do<&Progress::PlayFromMenu>,
     {{"FromGamePlay", 0}, {"Life", 1}}},
    {"PlayWithNothingPending",
     {{"FromGamePlay", 0}, {"Life", 2}},
     Do<&Progress::PlayFromMenu>,
     {{"FromGamePlay", 0}, {"Life", 2}}},
    {"PlayWithAnOddValueLeavesItAlone",
     {{"FromGamePlay", 3}, {"Life", 2}},
     Do<&Progress::PlayFromMenu>,
     {{"FromGamePlay", 3}, {"Life", 2}}},
    {"PlayOnAnEmptyStoreWritesNothing", {}, Do<&Progress::PlayFromMenu>, {}},

    // The restart keeps nothing but the three keys of a fresh game.
    {"RestartAll",
     {{"LEVEL", 40},
      {"LEVEL_PLAYED", 38},
      {"SOUND_ON", 0},
      {"IsFirstTime", 1},
      {"PlayerName", "ABC"},
      {"Achievement3", 1},
      {"Life", 0},
      {"FromGamePlay", 2}},
     Do<&Progress::RestartAll>,
     {{"Life", 3}, {"videoCount", 0}, {"backMain", 0}}},
    {"NameEntered",
     {},
     [](Progress& p) {
       p.NameEntered("ZOÉ");
       return 0;
     },
     {{"PlayerName", "ZOÉ"}}},

    // Level keys.
    {"OpenLevelKeysMakesTheMissingOnes",
     {},
     Do<&Progress::OpenLevelKeys>,
     {{"LEVEL", 1}, {"LEVEL_PLAYED", 1}}},
    {"OpenLevelKeysKeepsThePresentOnesEvenWhenZero",
     {{"LEVEL", 0}, {"LEVEL_PLAYED", 7}},
     Do<&Progress::OpenLevelKeys>,
     {{"LEVEL", 0}, {"LEVEL_PLAYED", 7}}},
    {"KeepLevelKeysPositive",
     {{"LEVEL", 0}, {"LEVEL_PLAYED", -4}},
     Do<&Progress::KeepLevelKeysPositive>,
     {{"LEVEL", 1}, {"LEVEL_PLAYED", 1}}},
    {"KeepLevelKeysPositiveMakesTheMissingOnes",
     {},
     Do<&Progress::KeepLevelKeysPositive>,
     {{"LEVEL", 1}, {"LEVEL_PLAYED", 1}}},
    {"CapLevelPlayed",
     {{"LEVEL_PLAYED", 1500}},
     [](Progress& p) {
       p.CapLevelPlayed(1200);
       return 0;
     },
     {{"LEVEL_PLAYED", 1200}}},
    {"CapLevelPlayedLeavesALowerOneAndMakesNone",
     {},
     [](Progress& p) {
       p.CapLevelPlayed(1200);
       return 0;
     },
     {}},
    {"ShowLevel",
     {{"LevelCount", 3}},
     [](Progress& p) {
       p.ShowLevel(4);
       return 0;
     },
     {{"LevelCount", 4}}},
    {"StartLevelAboveTheReachedOne",
     {{"LEVEL", 4}, {"LEVEL_PLAYED", 4}},
     [](Progress& p) {
       p.StartLevel(5);
       return 0;
     },
     {{"LEVEL", 5}, {"LEVEL_PLAYED", 5}}},
    {"StartLevelBelowTheReachedOneNeverLowersIt",
     {{"LEVEL", 10}, {"LEVEL_PLAYED", 4}},
     [](Progress& p) {
       p.StartLevel(3);
       return 0;
     },
     {{"LEVEL", 10}, {"LEVEL_PLAYED", 3}}},

    // A completed level: the interstitial count stops at 3; the marks of the level counts.
    {"LevelCompletedCountsUp",
     {{"videoCount", 2}},
     Do<&Progress::LevelCompleted>,
     {{"videoCount", 3}}},
    {"LevelCompletedStopsAtThree",
     {{"videoCount", 3}},
     Do<&Progress::LevelCompleted>,
     {{"videoCount", 3}}},
    {"LevelCompletedOnAnEmptyStore", {}, Do<&Progress::LevelCompleted>, {{"videoCount", 1}}},
    {"TheFirstLevelEarnsMarkOne",
     {{"LevelCount", 1}},
     [](Progress& p) { return p.EarnLevelMark(p.levelCount()); },
     {{"LevelCount", 1}, {"Achievement1", 1}},
     1},
    {"Level150EarnsMarkNineWhateverItHeld",
     {{"LevelCount", 150}, {"Achievement9", 5}},
     [](Progress& p) { return p.EarnLevelMark(p.levelCount()); },
     {{"LevelCount", 150}, {"Achievement9", 1}},
     150},
    {"Level4EarnsNoMark",
     {{"LevelCount", 4}},
     [](Progress& p) { return p.EarnLevelMark(p.levelCount()); },
     {{"LevelCount", 4}},
     4},
    {"NoLevelCountEarnsTheContinuesMark",
     {},
     [](Progress& p) { return p.EarnLevelMark(p.levelCount()); },
     {},
     0},
    {"AnInterstitialIsDueAtThree",
     {{"videoCount", 3}},
     [](Progress& p) { return p.InterstitialDue() ? 1 : 0; },
     {{"videoCount", 0}},
     1},
    {"NoInterstitialBelowThree",
     {{"videoCount", 2}},
     [](Progress& p) { return p.InterstitialDue() ? 1 : 0; },
     {{"videoCount", 2}},
     0},

    // Failed attempts and the last life.
    {"AFailedAttemptWithLivesLeft",
     {{"Life", 3}},
     [](Progress& p) { return p.FailedAttempt() ? 1 : 0; },
     {{"Life", 2}},
     0},
    {"AFailedAttemptOnTheLastLife",
     {{"Life", 1}},
     [](Progress& p) { return p.FailedAttempt() ? 1 : 0; },
     {{"Life", 0}},
     1},
    {"AFailedAttemptWithNoLivesGoesBelowZero",
     {},
     [](Progress& p) { return p.FailedAttempt() ? 1 : 0; },
     {{"Life", -1}},
     1},
    {"AFailedAttemptSaturatesAtTheIntRange",
     {{"Life", INT_MIN}},
     [](Progress& p) { return p.FailedAttempt() ? 1 : 0; },
     {{"Life", INT_MIN}},
     1},
    {"LastLifeLost",
     {{"Life", 0}},
     Do<&Progress::LastLifeLost>,
     {{"Life", 0}, {"FromGamePlay", 2}}},

    // The continue and the way back to the menu.
    {"TheFirstContinueEarnsMarkTen",
     {{"Life", 0}, {"FromGamePlay", 2}},
     Do<&Progress::RewardedContinue>,
     {{"Life", 2}, {"FromGamePlay", 0}, {"Achievement10", 1}}},
    {"ALaterContinueKeepsMarkTen",
     {{"Life", 0}, {"FromGamePlay", 2}, {"Achievement10", 3}},
     Do<&Progress::RewardedContinue>,
     {{"Life", 2}, {"FromGamePlay", 0}, {"Achievement10", 3}}},
    {"LeftForMenu",
     {{"FromGamePlay", 2}, {"backMain", 0}},
     Do<&Progress::LeftForMenu>,
     {{"FromGamePlay", 1}, {"backMain", 1}}},
};

INSTANTIATE_TEST_SUITE_P(Moves, ProgressMoveTest, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// The reads give the defaults of absent keys: 0 lives, level 1 reached and played, count 0.
TEST(Progress, ReadsTheDefaultsOfAbsentKeys) {
  engine::PrefStore store;
  const Progress progress(store);
  EXPECT_EQ(progress.lives(), 0);
  EXPECT_EQ(progress.levelReached(), 1);
  EXPECT_EQ(progress.levelPlayed(), 1);
  EXPECT_EQ(progress.levelCount(), 0);
  for (const Achievement& a : kAchievements) EXPECT_FALSE(progress.earned(a.mark)) << a.mark;
  store.SetInt("Achievement4", 2);
  EXPECT_TRUE(progress.earned(4)) << "any mark of 1 or more counts";
}

// Every level count of the table earns its own mark and no other: the thresholds, the keys
// and the identifiers stay paired as they were, and only mark 10 is left to the continue.
TEST(Progress, EachThresholdEarnsItsOwnMark) {
  for (const Achievement& a : kAchievements) {
    SCOPED_TRACE(a.mark);
    EXPECT_EQ(a.key, "Achievement" + std::to_string(a.mark));
    EXPECT_EQ(a.servicesId, ServicesIdOf(a.mark));
    if (a.levelCount == kByFirstContinue) {
      EXPECT_EQ(a.mark, kFirstContinueMark);
      continue;
    }
    engine::PrefStore store;
    store.SetInt("LevelCount", a.levelCount);
    Progress(store).EarnLevelMark(a.levelCount);
    EXPECT_EQ(store.values(), (Values{{"LevelCount", a.levelCount}, {std::string(a.key), 1}}));
  }
}

}  // namespace
}  // namespace Quorvel::ABC
