/*
 * Checks that each engine has a random generator of its own, repeatable from its seed, and that
 * the ranges keep their limits, including empty and reversed ones.
 */
#include "engine/core/random.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

std::vector<int> Draw(Random& random, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(random.Range(0, 1000));
  return out;
}

TEST(EngineRandom, EachEngineDrawsFromItsOwnGenerator) {
  Engine a;
  Engine b;
  a.random().Seed(42);
  b.random().Seed(42);
  std::vector<int> fromA, fromB;
  for (int i = 0; i < 20; ++i) {  // interleaved: a shared generator would split the sequence
    fromA.push_back(a.random().Range(0, 1000));
    fromB.push_back(b.random().Range(0, 1000));
  }
  EXPECT_EQ(fromA, fromB);

  // Unseeded, every engine starts from the same fixed seed, whatever other engines drew.
  Engine first;
  const std::vector<int> expected = Draw(first.random(), 10);
  // Advances another engine's generator between the two draws, so state shared among engines would
  // change what the second one yields.
  Draw(a.random(), 100);
  Engine second;
  EXPECT_EQ(Draw(second.random(), 10), expected);
}

TEST(EngineRandom, RangesKeepTheirBounds) {
  Engine e;
  e.random().Seed(7);
  // Bounds alone would also hold if 3 never came up, so the test notes that the lower end is
  // really drawn.
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    const int n = e.random().Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6) << "the upper bound of an integer range is excluded";
    sawMin = sawMin || n == 3;
    const float f = e.random().Range(-90.f, 90.f);
    ASSERT_GE(f, -90.f);
    ASSERT_LE(f, 90.f);
    const float v = e.random().Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
  }
  EXPECT_TRUE(sawMin);
  // An empty or reversed range gives back its first argument: 5 for (5, 2), and 2.5 for (2.5, 1).
  EXPECT_EQ(e.random().Range(5, 5), 5);
  EXPECT_EQ(e.random().Range(5, 2), 5);
  EXPECT_EQ(e.random().Range(2.5f, 1.f), 2.5f);
}

}  // namespace
}  // namespace engine
