#include "engine/geometry/fast_round.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The drawing code rounds coverages and colours with FastRound; a picture stays the same only
// if it gives std::lround's value for every float: halves, near-halves, negatives, the edges
// of the int range and what lies past them.
TEST(FastRoundTest, GivesWhatLroundGivesForEveryKindOfFloat) {
  const float cases[] = {0.f,        -0.f,         0.5f,          -0.5f,        1.5f,
                         2.5f,       -2.5f,        0.49999997f,   0.50000006f,  -0.49999997f,
                         254.5f,     255.49998f,   8388607.5f,    8388608.f,    -8388607.5f,
                         16777217.f, 2147483520.f, -2147483520.f, 2147483392.f, 1e12f,
                         -1e12f,     1e-40f,       -1e-40f};
  for (float v : cases) EXPECT_EQ(FastRound(v), std::lround(v)) << v;
  // Every float from -2^24 to 2^24 would take long; every 1/4096 of [-300, 300] and a sweep
  // of bit patterns across the whole range cover what the drawing code passes.
  for (int i = -300 * 4096; i <= 300 * 4096; ++i) {
    const float v = static_cast<float>(i) / 4096.f;
    ASSERT_EQ(FastRound(v), std::lround(v)) << v;
  }
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65537) {
    const auto b = static_cast<std::uint32_t>(bits);
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isnan(v) || std::abs(v) >= 9.2e18f) continue;  // lround itself gives no value
    ASSERT_EQ(FastRound(v), std::lround(v)) << v;
  }
}

}  // namespace
}  // namespace engine
