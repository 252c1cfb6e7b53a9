#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/verify_levels.h"
#include "play/level.h"

namespace vorlix {
namespace {

// The bot wins a level of each hard kind from a fresh attempt: many pins on a small rim,
// fifteen shots into an empty rim, a Yoyo level, the last level.
TEST(VerifyLevelsTest, TheBotWinsLevelsOfEveryHardKind) {
  for (int level : {1, 10, 19, 24, 39, 293, 601, 1199, 1200}) {
    LevelVerdict v = VerifyLevel(level);
    EXPECT_TRUE(v.won) << "level " << level;
    EXPECT_EQ(v.shots, Quorvel::ABC::Level(level).numberDotsToCreate) << "level " << level;
    EXPECT_GE(v.minClearance, 0.04f) << "level " << level;
  }
}

TEST(VerifyLevelsTest, CommandPrintsALinePerLevelAndASummary) {
  std::ostringstream out, err;
  EXPECT_EQ(RunVerifyLevelsCommand(3, 4, out, err), 0) << err.str();
  EXPECT_THAT(out.str(), ::testing::HasSubstr("level    3: won"));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("level    4: won"));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("2 of 2 levels won, 0 lost"));
  EXPECT_EQ(RunVerifyLevelsCommand(0, 3, out, err), 2);
}

}  // namespace
}  // namespace vorlix
