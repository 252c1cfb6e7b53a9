#include "engine/render/raster_cache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

RasterCache<int>::Entry Raster(int width, int height) {
  RasterCache<int>::Entry e;
  e.raster.width = width;
  e.raster.height = height;
  e.coverage.assign(static_cast<std::size_t>(width * height), 200);
  return e;
}

// What the shape and the text caches both stand on: a raster lives while it is used, its bytes
// stay where the handed-out raster points, and the pixel count follows what is kept.
TEST(RasterCacheTest, KeepsWhatWasUsedSinceAFrameAndCountsItsPixels) {
  RasterCache<int> cache;
  const CachedRaster& first = cache.Add(1, Raster(4, 2), 10).raster;
  ASSERT_NE(first.coverage, nullptr);
  EXPECT_EQ(first.coverage[7], 200);
  cache.Add(2, Raster(3, 3), 10);
  cache.Add(3, RasterCache<int>::Entry{}, 10);  // a failed raster: remembered, no bytes
  EXPECT_EQ(cache.Use(3, 10)->raster.coverage, nullptr);
  EXPECT_EQ(cache.pixels(), 8 + 9);

  ASSERT_NE(cache.Use(1, 15), nullptr);  // used again later: stays
  EXPECT_EQ(cache.Use(4, 15), nullptr);
  EXPECT_EQ(cache.FreeUnusedSince(10), 0u) << "used in the frame itself is kept";
  EXPECT_EQ(cache.FreeUnusedSince(11), 2u);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.pixels(), 8);
  EXPECT_EQ(cache.Use(2, 16), nullptr);
  EXPECT_EQ(cache.Use(1, 16)->raster.coverage[0], 200);
  EXPECT_EQ(cache.FreeUnusedSince(100), 1u);
  EXPECT_EQ(cache.pixels(), 0);
}

}  // namespace
}  // namespace engine
