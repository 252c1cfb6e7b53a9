// The draw list's fast paths (fills, cached rasters, shapes rasterised into the target) must
// show what its feathered triangles show: the same area, in the same place, in the same colour.

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/shape_cache.h"

namespace engine::testing {
namespace {

constexpr int kSize = 200;
constexpr SDL_Color kBack{238, 241, 244, 255};

// A software renderer on a surface of its own, cleared to the background.
class Canvas {
 public:
  Canvas()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
        cache_(std::make_unique<ShapeCache>(renderer_)) {}
  ~Canvas() {
    cache_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Surface* surface() { return surface_; }
  ShapeCache& cache() { return *cache_; }

  void Clear() {
    cache_->BeginFrame();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBack.r, kBack.g, kBack.b, 255);
    SDL_RenderClear(renderer_);
  }
  void Draw(const DrawList& list) {
    list.Submit(renderer_);
    SDL_RenderFlush(renderer_);
  }
  glm::ivec3 At(int x, int y) const {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                      y * surface_->pitch);
    const Uint32 p = row[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<ShapeCache> cache_;
};

// How much of `color` each pixel shows over the background, summed: its area, and where its
// weight lies.
struct Ink {
  double area = 0;
  glm::dvec2 centre{0.0};
};

Ink Measure(const Canvas& c, glm::vec4 color) {
  // The channel with the most contrast against the background reads the coverage best.
  const glm::ivec3 back{kBack.r, kBack.g, kBack.b};
  const glm::vec3 want = glm::vec3(color) * 255.f;
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(want[i] - back[i]) > std::abs(want[k] - back[k])) k = i;
  const double span = (want[k] - back[k]) * color.a;
  Ink ink;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double a = (c.At(x, y)[k] - back[k]) / span;
      ink.area += a;
      ink.centre += a * glm::dvec2{x + 0.5, y + 0.5};
    }
  if (ink.area > 0) ink.centre /= ink.area;
  return ink;
}

struct ShapeCase {
  std::string name;
  Shape shape;
  glm::vec2 size;  // pixels before the turn
  float degrees;
  glm::vec2 centre;  // pixels
  glm::vec4 color;
  float param = 0.2f;  // ring band or corner radius
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class DrawListPathsTest : public ::testing::TestWithParam<ShapeCase> {};

// The paths the list can take: triangles only (the reference), rasters as textures through
// the renderer (a window), and the list writing into the target itself (headless).
enum class Path { Triangles, Textures, Direct };

Ink Render(Canvas& canvas, const ShapeCase& c, Path path) {
  canvas.Clear();
  DrawList list(path == Path::Triangles ? nullptr : &canvas.cache(),
                path == Path::Direct ? canvas.surface() : nullptr);
  const Affine2 m = Affine2::Translate(c.centre) * Affine2::Rotate(c.degrees);
  list.AddShape(c.shape, -c.size * 0.5f, c.size, m, c.color, c.param, c.param);
  canvas.Draw(list);
  return Measure(canvas, c.color);
}

// The area a shape really covers, in square pixels.
double ExactArea(const ShapeCase& c) {
  const double pi = 3.14159265358979;
  const double w = c.size.x, h = c.size.y;
  switch (c.shape) {
    case Shape::Disc:
      return pi * w * h / 4;
    case Shape::Ring:
      return pi * w * h / 4 * (1 - (1 - c.param) * (1 - c.param));
    case Shape::RoundedRectangle:
      return w * h - (4 - pi) * c.param * c.param;
    case Shape::Rectangle:
      return w * h;
  }
  return 0;
}

TEST_P(DrawListPathsTest, FastPathsCoverTheShapeWhereTheTrianglesDo) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok()) << SDL_GetError();
  const ShapeCase& c = GetParam();
  const Ink triangles = Render(canvas, c, Path::Triangles);
  ASSERT_GT(triangles.area, 1.0);
  // Every path shows the picture half a pixel up and left of the pixel squares (the triangle
  // fill's habit), so the measured middle is half a pixel short of the shape's.
  const glm::dvec2 middle = glm::dvec2(c.centre) - 0.5;
  // Through textures, only upright shapes and circles leave the triangles.
  const bool circle = (c.shape == Shape::Disc || c.shape == Shape::Ring) && c.size.x == c.size.y;
  const bool upright = std::fmod(c.degrees, 90.f) == 0.f;
  for (Path path : {Path::Textures, Path::Direct}) {
    if (path == Path::Textures && !circle && !upright) continue;
    const Ink got = Render(canvas, c, path);
    SCOPED_TRACE(path == Path::Textures ? "through textures" : "into the target");
    EXPECT_NEAR(got.area, ExactArea(c), 0.03 * ExactArea(c) + 2.0);
    // Rasters are placed to a quarter pixel (large ones to a half).
    EXPECT_NEAR(got.centre.x, middle.x, 0.3);
    EXPECT_NEAR(got.centre.y, middle.y, 0.3);
    // The triangles snap to the grid: within half a pixel of them, shapes drawn either way
    // line up.
    EXPECT_NEAR(got.centre.x, triangles.centre.x, 0.6);
    EXPECT_NEAR(got.centre.y, triangles.centre.y, 0.6);
    // Well inside the shape the colour is the shape's, blended once.
    if (c.shape != Shape::Ring && std::min(c.size.x, c.size.y) >= 4.f) {
      const glm::ivec3 at =
          canvas.At(static_cast<int>(std::floor(middle.x)), static_cast<int>(std::floor(middle.y)));
      const glm::vec3 back{kBack.r, kBack.g, kBack.b};
      const glm::vec3 mix = back + (glm::vec3(c.color) * 255.f - back) * c.color.a;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], mix[i], 2.5) << "channel " << i;
    }
  }
}

const glm::vec4 kInk{0.118f, 0.149f, 0.188f, 1.f};
const glm::vec4 kRedHalf{0.9f, 0.28f, 0.3f, 0.5f};
const glm::vec4 kInk80{0.118f, 0.149f, 0.188f, 0.8f};
const glm::vec4 kGreen{0.19f, 0.64f, 0.42f, 1.f};

INSTANTIATE_TEST_SUITE_P(
    Shapes, DrawListPathsTest,
    ::testing::Values(
        ShapeCase{"SmallDiscOffGrid", Shape::Disc, {9.6f, 9.6f}, 0.f, {50.3f, 60.7f}, kInk},
        ShapeCase{"TurnedTintedDisc", Shape::Disc, {60.f, 60.f}, 33.f, {100.f, 100.f}, kRedHalf},
        ShapeCase{"BigDisc", Shape::Disc, {180.f, 180.f}, 0.f, {100.f, 100.f}, kGreen},
        ShapeCase{"Ellipse", Shape::Disc, {120.f, 50.f}, 0.f, {100.2f, 90.6f}, kInk},
        ShapeCase{"TurnedEllipse", Shape::Disc, {120.f, 50.f}, 40.f, {100.f, 100.f}, kGreen},
        ShapeCase{"Ring", Shape::Ring, {120.f, 120.f}, 10.f, {100.5f, 99.5f}, kInk, 0.3f},
        ShapeCase{"RoundedPanel",
                  Shape::RoundedRectangle,
                  {150.f, 60.f},
                  0.f,
                  {100.f, 100.f},
                  kInk80,
                  12.f},
        ShapeCase{"TurnedRoundedRect",
                  Shape::RoundedRectangle,
                  {120.f, 60.f},
                  20.f,
                  {100.f, 100.f},
                  kRedHalf,
                  10.f},
        ShapeCase{"RectOffGrid", Shape::Rectangle, {37.3f, 20.6f}, 0.f, {80.45f, 70.8f}, kInk},
        ShapeCase{
            "RectQuarterTurn", Shape::Rectangle, {60.f, 20.f}, 90.f, {100.f, 100.f}, kRedHalf},
        ShapeCase{"ThinTurnedLine", Shape::Rectangle, {1.5f, 80.f}, 30.f, {100.f, 100.f}, kInk},
        ShapeCase{"TurnedRect", Shape::Rectangle, {70.f, 40.f}, 57.f, {100.3f, 100.6f}, kGreen}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// One raster per shape and pixel size, kept while drawn: two sizes in one frame are two
// rasters, each the right size, and a still picture makes no more.
TEST(DrawListCacheTest, DiscsOfTwoSizesAndColoursShareNothingButStayCached) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok()) << SDL_GetError();
  for (int frame = 0; frame < 3; ++frame) {
    canvas.Clear();
    DrawList list(&canvas.cache(), canvas.surface());
    list.AddShape(Shape::Disc, {20.f, 20.f}, {40.f, 40.f}, {}, kInk);
    list.AddShape(Shape::Disc, {100.f, 100.f}, {80.f, 80.f}, {}, kGreen);
    canvas.Draw(list);
    EXPECT_EQ(canvas.cache().rasterCount(), 2);
  }
  // The small one in ink, the big one in green, each its own size.
  const glm::ivec3 ink = canvas.At(39, 39), green = canvas.At(139, 139);
  EXPECT_NEAR(ink.r, 30, 2);
  EXPECT_NEAR(green.g, 163, 2);
  EXPECT_NEAR(canvas.At(139 + 36, 139)[1], 163, 2) << "inside the big disc";
  EXPECT_NEAR(canvas.At(39 + 24, 39)[0], kBack.r, 2) << "outside the small disc";
}

// The list writes into the target itself between draws it leaves to the renderer: each must
// land in order.
TEST(DrawListOrderTest, DrawsOfEitherKindCoverEarlierOnes) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok()) << SDL_GetError();
  const Affine2 sheared{{1.f, 0.f}, {0.5f, 1.f}, {100.f, 100.f}};  // triangles only
  for (bool trianglesFirst : {true, false}) {
    canvas.Clear();
    DrawList list(&canvas.cache(), canvas.surface());
    auto sheet = [&] {
      list.AddShape(Shape::Rectangle, {-40.f, -40.f}, {80.f, 80.f}, sheared, kInk);
    };
    auto card = [&] { list.AddShape(Shape::Rectangle, {80.f, 80.f}, {40.f, 40.f}, {}, kGreen); };
    if (trianglesFirst) {
      sheet();
      card();
    } else {
      card();
      sheet();
    }
    canvas.Draw(list);
    const glm::ivec3 mid = canvas.At(100, 100);
    EXPECT_NEAR(mid.g, trianglesFirst ? 163 : 38, 2) << (trianglesFirst ? "card" : "sheet");
  }
}

// A fill blends every pixel alike, whatever its place in a run (runs are blended four pixels
// at a time, with the rest one by one).
TEST(DrawListBlendTest, TranslucentFillIsEvenAcrossItsRun) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok()) << SDL_GetError();
  canvas.Clear();
  DrawList list(&canvas.cache(), canvas.surface());
  list.AddShape(Shape::Rectangle, {10.5f, 10.5f}, {7.f, 3.f}, {}, kRedHalf);
  canvas.Draw(list);
  const glm::vec3 back{kBack.r, kBack.g, kBack.b};
  const glm::vec3 mix = back + (glm::vec3(kRedHalf) * 255.f - back) * 0.5f;
  for (int x = 10; x < 17; ++x)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(canvas.At(x, 11)[i], mix[i], 1.5) << x;
  EXPECT_EQ(canvas.At(17, 11), canvas.At(17, 30)) << "nothing beyond the run";
}

// A fill over the whole view covers every pixel, the last column and row too: beyond the
// view's edges there is nothing for the half-pixel offset of the picture to show against.
TEST(DrawListViewTest, AFillOverTheWholeViewCoversEveryPixel) {
  Canvas canvas;
  ASSERT_TRUE(canvas.ok()) << SDL_GetError();
  const glm::vec4 shade{0.118f, 0.149f, 0.188f, 0.82f};
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "into the target" : "through the renderer");
    canvas.Clear();
    DrawList list(&canvas.cache(), direct ? canvas.surface() : nullptr);
    list.SetViewSize({static_cast<float>(kSize), static_cast<float>(kSize)});
    list.AddShape(Shape::Rectangle, {0.f, 0.f}, {kSize, kSize}, Affine2{}, shade);
    canvas.Draw(list);
    const glm::ivec3 inside = canvas.At(kSize / 2, kSize / 2);
    for (glm::ivec2 p : {glm::ivec2{0, 0}, glm::ivec2{kSize - 1, 0}, glm::ivec2{0, kSize - 1},
                         glm::ivec2{kSize - 1, kSize - 1}, glm::ivec2{kSize - 1, kSize / 2},
                         glm::ivec2{kSize / 2, kSize - 1}})
      EXPECT_EQ(canvas.At(p.x, p.y), inside) << "pixel " << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace engine::testing
