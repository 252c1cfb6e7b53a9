#include <sched.h>

#include <sstream>

#include <fmt/format.h>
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

// The workers are threads, each level in an engine of its own: what they print is what the
// level gives when it is played alone, in order.
TEST(VerifyLevelsTest, ThreadedWorkersPrintTheFiguresOfALoneAttempt) {
  std::ostringstream out, err;
  ASSERT_EQ(RunVerifyLevelsCommand(20, 31, out, err), 0) << err.str();
  std::string expected;
  for (int level = 20; level <= 31; ++level) {
    const LevelVerdict v = VerifyLevel(level);
    expected += fmt::format("level {:4}: {}, {:2} shots, clearance {:.3f}, {:.1f} s\n", v.level,
                            v.won ? "won " : "LOST", v.shots, v.minClearance, v.seconds);
  }
  EXPECT_EQ(out.str().substr(0, expected.size()), expected);
}

// Pinned to one core (as `taskset -c N` does), the command starts one worker, not one per core
// of the machine; the summary says how many it used.
TEST(VerifyLevelsTest, WorkersFollowTheCoresTheProcessMayRunOn) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = UsableCores();
  std::ostringstream out, err;
  const int rc = RunVerifyLevelsCommand(3, 4, out, err);
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&all));
  EXPECT_EQ(rc, 0) << err.str();
  EXPECT_THAT(out.str(), ::testing::HasSubstr(" s on 1 core\n"));
}

}  // namespace
}  // namespace vorlix
