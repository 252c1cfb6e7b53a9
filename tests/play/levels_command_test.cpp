/*
 * Runs the levels command in-process with string streams in place of the console, and checks its
 * status, output and error text. A valid range returns 0 and prints one record per level; a bad
 * one returns 2 with a message on the error stream. Expected lines come from literal text for
 * three levels and from Level::ToString() for longer ranges.
 */
#include "app/levels_command.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/level.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline and yields no extra empty line after the last one, so the vector's
  // size equals the number of records printed.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LevelsCommand, PrintsOneRecordPerLine) {
  std::ostringstream out, err;
  ASSERT_EQ(RunLevelsCommand(1, 3, out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            "levelNumber = 1 - numberDotsToCreate = 3 - numberDotsOnCircle = 0 - lineRadius = 1 - "
            "rotateDelay = 9 - rotateVector = (0, 0, -1) - rotateEase Linear - rotateLoopType = "
            "Incremental\n"
            "levelNumber = 2 - numberDotsToCreate = 4 - numberDotsOnCircle = 2 - lineRadius = 1 - "
            "rotateDelay = 12 - rotateVector = (0, 0, -1) - rotateEase InSine - rotateLoopType = "
            "Incremental\n"
            "levelNumber = 3 - numberDotsToCreate = 5 - numberDotsOnCircle = 4 - lineRadius = 1 - "
            "rotateDelay = 10 - rotateVector = (0, 0, -1) - rotateEase OutSine - rotateLoopType = "
            "Incremental\n");
}

TEST(LevelsCommand, DefaultsToEveryLevelAndFromRunsToTheLast) {
  struct Case {
    std::optional<int> from, to;
    int first, count;
  };
  // Both ends are inclusive: from 1195 to the last level, 1200, makes 6 records.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 1, 1200},
      {1195, std::nullopt, 1195, 6},
      {1200, 1200, 1200, 1},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    ASSERT_EQ(RunLevelsCommand(c.from, c.to, out, err), 0);
    const auto lines = Lines(out.str());
    ASSERT_EQ(static_cast<int>(lines.size()), c.count);
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(lines[static_cast<std::size_t>(i)], Quorvel::ABC::Level(c.first + i).ToString());
  }
}

TEST(LevelsCommand, RejectsARangeOutsideTheLevels) {
  struct Case {
    std::optional<int> from, to;
    const char* says;
  };
  const Case cases[] = {
      {0, std::nullopt, "level 0"},       {1, 1201, "level 1201"}, {-3, 2, "level -3"},
      {1201, std::nullopt, "level 1201"}, {10, 5, "above"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLevelsCommand(c.from, c.to, out, err), 2) << c.says;
    // A range such as 1 to 1201 starts with valid levels, so empty output shows that nothing is
    // printed before the whole range is accepted.
    EXPECT_EQ(out.str(), "") << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

}  // namespace
