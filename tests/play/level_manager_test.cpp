/*
 * Checks the table of 1200 levels and how saved level numbers are kept inside it. Adding the
 * manager component fills the table and corrects the saved number at once, so the tests step no
 * frame and write any preference before adding it.
 */
#include "play/level_manager.h"

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "save/pref_keys.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

using LevelManagerTest = vorlix_test::EngineFixture;

TEST_F(LevelManagerTest, HoldsTheRuleOutputInOrderAndHandsOutTheStoredRecord) {
  LevelManager& manager = engine.CreateObject("LevelManager").AddComponent<LevelManager>();
  ASSERT_EQ(manager.levels.size(), 1200u);
  for (int n = 1; n <= 1200; ++n) {
    const Level& level = manager.GetLevel(n);
    // Equal addresses show that GetLevel hands out the table's own record, not a copy; number n
    // sits at index n - 1, so level 1 is levels[0].
    ASSERT_EQ(&level, &manager.levels[static_cast<std::size_t>(n - 1)]);
    ASSERT_EQ(level, Level(n));
  }
  EXPECT_EQ(manager.GetLevel(1200).levelNumber, 1200);
}

TEST_F(LevelManagerTest, ANumberOutsideTheTableIsAnError) {
  LevelManager& manager = engine.CreateObject("LevelManager").AddComponent<LevelManager>();
  for (int n : {0, -1, 1201, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_THROW(manager.GetLevel(n), std::out_of_range) << n;
}

TEST_F(LevelManagerTest, CreationPullsALastPlayedLevelBeyondTheTableBack) {
  struct Case {
    int saved;
    int after;
  };
  // 1500 and 1201 both come back as 1200, while 1200 and 7 stay as they were.
  for (const Case c : {Case{1500, 1200}, Case{1201, 1200}, Case{1200, 1200}, Case{7, 7}}) {
    prefs().SetInt(PrefKeys::kLevelPlayed, c.saved);
    engine.CreateObject("LevelManager").AddComponent<LevelManager>();
    EXPECT_EQ(prefs().GetInt(PrefKeys::kLevelPlayed), c.after) << c.saved;
  }
  // An absent key stays absent, and nothing else is written.
  prefs().DeleteAll();
  engine.CreateObject("LevelManager").AddComponent<LevelManager>();
  EXPECT_TRUE(prefs().values().empty());
}

TEST_F(LevelManagerTest, BuildingALevelBeyondTheLastSavesTheLastLevel) {
  // The level keeps 1201 as its own number, but both saved keys stop at 1200.
  const Level level(1201, &prefs());
  EXPECT_EQ(level.levelNumber, 1201);
  EXPECT_EQ(prefs().GetInt(PrefKeys::kLevel), 1200);
  EXPECT_EQ(prefs().GetInt(PrefKeys::kLevelPlayed), 1200);

  prefs().DeleteAll();
  // The store is emptied first, so a write by level 1200 itself would show.
  const Level last(1200, &prefs());
  EXPECT_TRUE(prefs().values().empty());
}

}  // namespace
}  // namespace Quorvel::ABC
