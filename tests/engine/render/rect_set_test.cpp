// A set of rectangles keeps what is added inside it, never overlaps itself, never grows past
// its count, and keeps changes far apart apart.

#include "engine/render/rect_set.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// SDL_PointInRect leaves out the right and bottom edges, so a point counts just as the pixel loops
// below count it, with x < r.x + r.w and y < r.y + r.h.
bool Inside(const SDL_Point& p, const RectSet& set) {
  for (const SDL_Rect& r : set.rects())
    if (SDL_PointInRect(&p, &r)) return true;
  return false;
}

TEST(RectSetTest, CoversWhatIsAddedWithoutOverlapsOrTooManyParts) {
  // The fixed seed gives the same rectangles on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    RectSet set;
    std::vector<SDL_Rect> added;
    const int n = 1 + static_cast<int>(random() % 20);
    for (int i = 0; i < n; ++i) {
      // Sides run from 0 to 39, so empty rectangles come up too, and the 300 by 300 field for the
      // corners leaves room for both overlaps and gaps.
      const SDL_Rect r{static_cast<int>(random() % 300), static_cast<int>(random() % 300),
                       static_cast<int>(random() % 40), static_cast<int>(random() % 40)};
      set.Add(r);
      added.push_back(r);
    }
    ASSERT_LE(set.rects().size(), RectSet::kMost);
    for (std::size_t i = 0; i < set.rects().size(); ++i)
      for (std::size_t j = i + 1; j < set.rects().size(); ++j)
        ASSERT_FALSE(SDL_HasIntersection(&set.rects()[i], &set.rects()[j]));
    for (const SDL_Rect& r : added) {
      if (r.w <= 0 || r.h <= 0) continue;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ASSERT_TRUE(Inside({x, y}, set)) << x << "," << y;
    }
  }
}

TEST(RectSetTest, FarApartStaysApartAndOverlapsJoin) {
  RectSet set;
  set.Add({0, 0, 10, 10});
  set.Add({100, 100, 10, 10});
  EXPECT_EQ(set.rects().size(), 2u);
  set.Add({5, 5, 10, 10});  // overlaps the first
  const SDL_Rect joined{0, 0, 15, 15};
  ASSERT_EQ(set.rects().size(), 2u);
  EXPECT_TRUE(SDL_RectEquals(&set.rects()[0], &joined));
  set.Add({0, 0, 0, 5});  // empty: nothing
  EXPECT_EQ(set.rects().size(), 2u);
  // The clip drops the rectangle at 100,100 whole and leaves the joined one, which ends at 15,
  // uncut, so the bounds are that one alone.
  set.Clip({0, 0, 50, 50});
  ASSERT_EQ(set.rects().size(), 1u);
  const SDL_Rect all = set.Bounds();
  EXPECT_TRUE(SDL_RectEquals(&all, &joined));
}

}  // namespace
}  // namespace engine
