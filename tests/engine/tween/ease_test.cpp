#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/tween/loop_type.h"

namespace engine {
namespace {

// The numbers are stored in level records, so they are part of the format.
static_assert(static_cast<int>(Ease::Unset) == 0);
static_assert(static_cast<int>(Ease::InCirc) == 20);
static_assert(static_cast<int>(Ease::InBack) == 26);
static_assert(static_cast<int>(Ease::Flash) == 32);
static_assert(static_cast<int>(Ease::INTERNAL_Custom) == 37);
static_assert(static_cast<int>(Ease::INTERNAL_Custom) + 1 == kEaseCount);
static_assert(static_cast<int>(LoopType::Restart) == 0);
static_assert(static_cast<int>(LoopType::Yoyo) == 1);
static_assert(static_cast<int>(LoopType::Incremental) == 2);

struct EaseRow {
  int number;
  const char* name;
  std::array<float, 5> values;  // at t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out apart from the code under test, from the closed forms:
//   Quad t^2, 1-(1-t)^2; Sine 1-cos(t pi/2), sin(t pi/2), (1-cos(pi t))/2; Expo 2^(10t-10),
//   1-2^(-10t); Circ 1-sqrt(1-t^2); Back t^2((s+1)t-s), 1+(s+1)(t-1)^3+s(t-1)^2, s = 1.70158
//   (x 1.525 for InOut); Elastic with amplitude 1, period 0.3 (0.45 InOut), shift p/4;
//   Bounce 7.5625 t^2 over the 2.75 segments; Flash (one flash, no power) rises once with
//   the shapes x, x^2, 1-(1-x)^2 and the two-halved square. Unset is OutQuad.
constexpr EaseRow kTable[] = {
    {0, "Unset", {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {1, "Linear", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {2, "InSine", {0.0f, 0.0761204675f, 0.292893219f, 0.617316568f, 1.0f}},
    {3, "OutSine", {0.0f, 0.382683432f, 0.707106781f, 0.923879533f, 1.0f}},
    {4, "InOutSine", {0.0f, 0.146446609f, 0.5f, 0.853553391f, 1.0f}},
    {5, "InQuad", {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {6, "OutQuad", {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {7, "InOutQuad", {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {8, "InCubic", {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {9, "OutCubic", {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {10, "InOutCubic", {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {11, "InQuart", {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}},
    {12, "OutQuart", {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f}},
    {13, "InOutQuart", {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
    {14, "InQuint", {0.0f, 0.0009765625f, 0.03125f, 0.237304688f, 1.0f}},
    {15, "OutQuint", {0.0f, 0.762695312f, 0.96875f, 0.999023438f, 1.0f}},
    {16, "InOutQuint", {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {17, "InExpo", {0.0f, 0.00552427173f, 0.03125f, 0.176776695f, 1.0f}},
    {18, "OutExpo", {0.0f, 0.823223305f, 0.96875f, 0.994475728f, 1.0f}},
    {19, "InOutExpo", {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {20, "InCirc", {0.0f, 0.0317541634f, 0.133974596f, 0.338562172f, 1.0f}},
    {21, "OutCirc", {0.0f, 0.661437828f, 0.866025404f, 0.968245837f, 1.0f}},
    {22, "InOutCirc", {0.0f, 0.0669872981f, 0.5f, 0.933012702f, 1.0f}},
    {23, "InElastic", {0.0f, -0.00552427173f, -0.015625f, 0.0883883476f, 1.0f}},
    {24, "OutElastic", {0.0f, 0.911611652f, 1.015625f, 1.00552427f, 1.0f}},
    {25, "InOutElastic", {0.0f, 0.0119694444f, 0.5f, 0.988030556f, 1.0f}},
    {26, "InBack", {0.0f, -0.0641365625f, -0.0876975f, 0.182590312f, 1.0f}},
    {27, "OutBack", {0.0f, 0.817409688f, 1.0876975f, 1.06413656f, 1.0f}},
    {28, "InOutBack", {0.0f, -0.0996818437f, 0.5f, 1.09968184f, 1.0f}},
    {29, "InBounce", {0.0f, 0.02734375f, 0.234375f, 0.52734375f, 1.0f}},
    {30, "OutBounce", {0.0f, 0.47265625f, 0.765625f, 0.97265625f, 1.0f}},
    {31, "InOutBounce", {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
    {32, "Flash", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {33, "InFlash", {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {34, "OutFlash", {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {35, "InOutFlash", {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {36, "INTERNAL_Zero", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {37, "INTERNAL_Custom", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
};
static_assert(std::size(kTable) == kEaseCount);

TEST(EaseTest, EveryCurveMatchesItsClosedForm) {
  constexpr float kTs[] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
  for (const EaseRow& row : kTable) {
    const auto ease = static_cast<Ease>(row.number);
    EXPECT_EQ(EaseName(ease), row.name);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(Evaluate(ease, kTs[i]), row.values[i], 2e-6f) << row.name << " at t = " << kTs[i];
    }
  }
}

TEST(EaseTest, EndPointsAreExact) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto ease = static_cast<Ease>(i);
    if (ease == Ease::INTERNAL_Zero) continue;
    EXPECT_EQ(Evaluate(ease, 0.f), 0.f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.f), 1.f) << EaseName(ease);
  }
  EXPECT_EQ(Evaluate(Ease::INTERNAL_Zero, 0.f), 1.f);
}

TEST(EaseTest, UnsetIsOutQuadEverywhere) {
  for (int i = 0; i <= 100; ++i) {
    const float t = static_cast<float>(i) / 100.f;
    EXPECT_EQ(Evaluate(Ease::Unset, t), Evaluate(Ease::OutQuad, t)) << t;
  }
}

TEST(EaseTest, OutOfRangeAndNanProgressIsClamped) {
  EXPECT_EQ(Evaluate(Ease::InBack, -3.f), 0.f);
  EXPECT_EQ(Evaluate(Ease::OutElastic, 7.f), 1.f);
  EXPECT_EQ(Evaluate(Ease::Linear, std::nanf("")), 0.f);
}

struct FlashCase {
  Ease ease;
  FlashParams params;
  float t;
  float expected;
};

// By hand from the step rule: k = ceil(tN), u = tN - (k - 1), rising on odd k.
TEST(EaseTest, FlashParametersShapeTheSteps) {
  const FlashCase cases[] = {
      {Ease::Flash, {2.f, 0.f}, 0.25f, 0.5f},     // k 1, rising half way
      {Ease::Flash, {2.f, 0.f}, 0.5f, 1.f},       // top of the first flash
      {Ease::Flash, {2.f, 0.f}, 0.75f, 0.5f},     // k 2, falling half way
      {Ease::Flash, {2.f, 0.f}, 1.f, 0.f},        // two flashes end at the start
      {Ease::InFlash, {2.f, 0.f}, 0.75f, 0.25f},  // falling: x = 0.5, x^2
      {Ease::OutFlash, {1.f, 0.f}, 0.5f, 0.75f},
      // N 3, P -1, t 1/6: k 1, j 1, r 0.5: 0.5 + (0.5/3 - 0.5) = 1/6
      {Ease::Flash, {3.f, -1.f}, 1.f / 6.f, 1.f / 6.f},
      // N 3, P -1, t 1/2: k 2 falling, n odd so j 3: r stays 0.5
      {Ease::Flash, {3.f, -1.f}, 0.5f, 0.5f},
      // N 3, P 1, t 1/6: j 1, phi 1 - 0 = 1: 0.5 + (0.5 * 2/3 - 0.5) + 1/3 = 2/3
      {Ease::Flash, {3.f, 1.f}, 1.f / 6.f, 2.f / 3.f},
      // capped at 1: N 1, P 1 gives r (1 - P) + 1
      {Ease::Flash, {1.f, 1.f}, 0.5f, 1.f},
  };
  for (const FlashCase& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.params), c.expected, 1e-6f)
        << EaseName(c.ease) << " N " << c.params.flashes << " P " << c.params.power << " t " << c.t;
  }
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto ease = static_cast<Ease>(i);
    ASSERT_EQ(EaseFromName(EaseName(ease)), ease);
  }
  EXPECT_EQ(EaseFromName("InBack"), Ease::InBack);
  EXPECT_EQ(EaseFromName("inback"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
  EXPECT_EQ(EaseName(static_cast<Ease>(38)), "");
  EXPECT_EQ(EaseName(static_cast<Ease>(-1)), "");
}

TEST(EaseTest, LoopTypeNamesRoundTrip) {
  EXPECT_EQ(LoopTypeName(LoopType::Restart), "Restart");
  EXPECT_EQ(LoopTypeName(LoopType::Yoyo), "Yoyo");
  EXPECT_EQ(LoopTypeName(LoopType::Incremental), "Incremental");
  EXPECT_EQ(LoopTypeFromName("Incremental"), LoopType::Incremental);
  EXPECT_EQ(LoopTypeFromName("yoyo"), std::nullopt);
  EXPECT_EQ(LoopTypeName(static_cast<LoopType>(3)), "");
}

}  // namespace
}  // namespace engine
