/*
 * Pins down the rule that turns a level number into its settings, and the text a level prints as.
 * Typed-in rows give exact values at chosen levels, while loops up to MaxLevel() check the ranges
 * and repeating patterns that rows can only sample. Eases are compared with ExpectedEase, which
 * states that part of the rule a second time. The levels are built without a preference store, so
 * no engine fixture is needed.
 */
#include "play/level.h"

#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace Quorvel::ABC {
namespace {

using engine::Ease;
using engine::LoopType;

// The loops below take MaxLevel() as their bound, so a smaller value would quietly make them cover
// fewer levels.
static_assert(Level::MaxLevel() == 1200);

// Rows of the level table as the game's design lists them, typed in by hand.
struct Row {
  int n;
  int toShoot;
  int onRim;
  float lineRadius;
  float rotateDelay;
  Ease ease;
  LoopType loop;
};

constexpr LoopType kInc = LoopType::Incremental;

// Many rows sit where the rule changes: the dot total reaching 15 at level 5, the remapped eases
// around 23 to 25 and 36 to 37, the loop type's switch between 600 and 601. Level 1200 is 31 * 38
// + 22, so it takes the ease of remainder 22, InOutCirc.
constexpr Row kRows[] = {
    {1, 3, 0, 1.0f, 9, Ease::Linear, kInc},
    {2, 4, 2, 1.0f, 12, Ease::InSine, kInc},
    {3, 5, 4, 1.0f, 10, Ease::OutSine, kInc},
    {4, 6, 5, 1.0f, 11, Ease::InOutSine, kInc},
    {5, 11, 4, 1.0f, 8, Ease::InQuad, kInc},
    {6, 12, 3, 0.9f, 10, Ease::OutQuad, kInc},
    {7, 13, 2, 0.8f, 9, Ease::InOutQuad, kInc},
    {8, 14, 1, 0.7f, 12, Ease::InCubic, kInc},
    {9, 15, 0, 0.6f, 10, Ease::OutCubic, kInc},
    {10, 6, 9, 1.0f, 11, Ease::InOutCubic, kInc},
    {11, 7, 8, 0.9f, 8, Ease::InQuart, kInc},
    {12, 8, 7, 0.7f, 10, Ease::OutQuart, kInc},
    {20, 6, 9, 1.0f, 12, Ease::InCirc, kInc},
    {21, 7, 8, 0.8f, 8, Ease::OutCirc, kInc},
    {23, 9, 6, 0.7f, 6, Ease::InBack, kInc},
    {24, 10, 5, 0.5f, 8, Ease::InBack, kInc},
    {25, 11, 4, 1.0f, 7, Ease::InBack, kInc},
    {29, 15, 0, 0.6f, 6, Ease::InBounce, kInc},
    {30, 6, 9, 0.9f, 10, Ease::OutBounce, kInc},
    {36, 12, 3, 0.8f, 10, Ease::Unset, kInc},
    {37, 13, 2, 0.8f, 9, Ease::Unset, kInc},
    {38, 14, 1, 0.7f, 12, Ease::Unset, kInc},
    {39, 15, 0, 0.5f, 10, Ease::Linear, kInc},
    {600, 6, 9, 0.9f, 10, Ease::OutBounce, kInc},
    {601, 7, 8, 0.9f, 9, Ease::InOutBounce, LoopType::Yoyo},
    {1200, 6, 9, 0.9f, 10, Ease::InOutCirc, LoopType::Yoyo},
};

TEST(LevelRule, MatchesTheTableRows) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.n);
    const Level level(row.n);
    EXPECT_EQ(level.levelNumber, row.n);
    EXPECT_EQ(level.numberDotsToCreate, row.toShoot);
    EXPECT_EQ(level.numberDotsOnCircle, row.onRim);
    // Exact: the factor is the single-precision float the table's decimal names.
    EXPECT_EQ(level.lineRadius, row.lineRadius);
    EXPECT_EQ(level.rotateDelay, row.rotateDelay);
    EXPECT_EQ(level.rotateEase, row.ease);
    EXPECT_EQ(level.rotateLoopType, row.loop);
    EXPECT_FALSE(level.rotateRight);
  }
}

// The ease a level turns with, by the remainder of its number by 38: the Elastic three move on
// to InBack, the two internal curves wrap round to Unset, everything else is itself.
Ease ExpectedEase(int remainder) {
  if (remainder >= 23 && remainder <= 25) return Ease::InBack;
  if (remainder == 36 || remainder == 37) return Ease::Unset;
  // The cast relies on the numeric order of Ease, with Unset at 0 and Linear at 1: level 39 leaves
  // remainder 1 and gets Linear. A value inserted into the enum would shift the ones after it.
  return static_cast<Ease>(remainder);
}

TEST(LevelRule, EaseAtEveryRemainderOf38) {
  for (int r = 0; r < 38; ++r) {
    SCOPED_TRACE(r);
    // Starting at 38 + r keeps remainder 0 on a real level, since there is no level 0. The second
    // number, 760 + r, reaches at most 797 and shows that the pattern repeats far into the table.
    for (int n : {38 + r, 38 * 20 + r}) EXPECT_EQ(Level(n).rotateEase, ExpectedEase(r)) << n;
  }
  for (int n = 1; n <= Level::MaxLevel(); ++n) {
    const Ease e = Level(n).rotateEase;
    ASSERT_EQ(e, ExpectedEase(n % 38)) << n;
    // Never a curve the rotation can't use.
    ASSERT_EQ(engine::EaseName(e).find("Elastic"), std::string_view::npos) << n;
    ASSERT_NE(e, Ease::INTERNAL_Zero) << n;
    ASSERT_NE(e, Ease::INTERNAL_Custom) << n;
  }
}

TEST(LevelRule, HoldsAcrossAllLevels) {
  const std::set<float> radii = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
  for (int n = 1; n <= Level::MaxLevel(); ++n) {
    SCOPED_TRACE(n);
    const Level level(n);
    // Levels 1 to 4 stay below the fixed total, with 3, 6, 9 and 11 dots according to the rows
    // above.
    if (n >= 5) {
      ASSERT_EQ(level.numberDotsToCreate + level.numberDotsOnCircle, 15);
    }
    if (n % 10 == 9) {
      ASSERT_EQ(level.numberDotsOnCircle, 0);
      ASSERT_EQ(level.numberDotsToCreate, 15);
    }
    ASSERT_TRUE(radii.contains(level.lineRadius)) << level.lineRadius;
    if (n <= 5) {
      ASSERT_EQ(level.lineRadius, 1.0f);
    }
    if (n >= 21 && n <= 29) {
      ASSERT_GE(level.rotateDelay, 6.f);
      ASSERT_LE(level.rotateDelay, 10.f);
    } else {
      ASSERT_GE(level.rotateDelay, 8.f);
      ASSERT_LE(level.rotateDelay, 12.f);
    }
    ASSERT_EQ(level.rotateLoopType, n > 600 ? LoopType::Yoyo : LoopType::Incremental);
    ASSERT_EQ(level.rotateVector(), glm::vec3(0.f, 0.f, -1.f));
  }
}

TEST(LevelRule, SmallestRadiusFirstAt24ThenEvery15th) {
  int first = 0;
  for (int n = 1; n <= Level::MaxLevel(); ++n) {
    if (Level(n).lineRadius != 0.5f) continue;
    if (first == 0) first = n;
    // This remainder is also 0 for level 9, as (9 - 24) % 15 is -15 % 15, so this check alone
    // would let a 0.5 there through. The check on first rules it out.
    EXPECT_EQ((n - 24) % 15, 0) << n;
  }
  EXPECT_EQ(first, 24);
  // The converse of the loop above: that one shows 0.5 appears on no other levels, this one that
  // none of 24, 39 and so on up to 1194 lacks it.
  for (int n = 24; n <= Level::MaxLevel(); n += 15) EXPECT_EQ(Level(n).lineRadius, 0.5f) << n;
}

TEST(LevelRotateVector, FollowsTheDirectionFlag) {
  Level level(7);
  EXPECT_EQ(level.rotateVector(), glm::vec3(0.f, 0.f, -1.f));
  level.rotateRight = true;
  EXPECT_EQ(level.rotateVector(), glm::vec3(0.f, 0.f, 1.f));
}

TEST(LevelToString, WritesEveryFieldInItsShortestForm) {
  struct Case {
    int n;
    const char* text;
  };
  const Case cases[] = {
      {1,
       "levelNumber = 1 - numberDotsToCreate = 3 - numberDotsOnCircle = 0 - lineRadius = 1 - "
       "rotateDelay = 9 - rotateVector = (0, 0, -1) - rotateEase Linear - rotateLoopType = "
       "Incremental"},
      {24,
       "levelNumber = 24 - numberDotsToCreate = 10 - numberDotsOnCircle = 5 - lineRadius = 0.5 - "
       "rotateDelay = 8 - rotateVector = (0, 0, -1) - rotateEase InBack - rotateLoopType = "
       "Incremental"},
      {37,
       "levelNumber = 37 - numberDotsToCreate = 13 - numberDotsOnCircle = 2 - lineRadius = 0.8 - "
       "rotateDelay = 9 - rotateVector = (0, 0, -1) - rotateEase Unset - rotateLoopType = "
       "Incremental"},
      {601,
       "levelNumber = 601 - numberDotsToCreate = 7 - numberDotsOnCircle = 8 - lineRadius = 0.9 - "
       "rotateDelay = 9 - rotateVector = (0, 0, -1) - rotateEase InOutBounce - rotateLoopType = "
       "Yoyo"},
  };
  for (const Case& c : cases) EXPECT_EQ(Level(c.n).ToString(), c.text);
}

TEST(LevelToString, RadiusFactorsPrintAsTheirDecimals) {
  const std::set<std::string> printed = {"1", "0.9", "0.8", "0.7", "0.6", "0.5"};
  for (int n = 1; n <= Level::MaxLevel(); ++n) {
    const std::string text = Level(n).ToString();
    // 13 is the length of "lineRadius = ", so at lands on the first digit, and the text up to the
    // next space is the number, such as 0.9.
    const auto at = text.find("lineRadius = ") + 13;
    const std::string radius = text.substr(at, text.find(' ', at) - at);
    ASSERT_TRUE(printed.contains(radius)) << text;
  }
}

}  // namespace
}  // namespace Quorvel::ABC
