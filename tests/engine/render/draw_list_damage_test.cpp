// A target that holds one list's pixels is brought to the next list's by redrawing only where
// Damage says they differ: the result must be the very picture the next list draws afresh.
// Pictures (textures the renderer stretches) are among the draws: a redraw that cut through
// one would sample it differently.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/shape_cache.h"

namespace engine::testing {
namespace {

constexpr int kSize = 200;
constexpr SDL_Rect kWhole{0, 0, kSize, kSize};
constexpr SDL_Color kBack{238, 241, 244, 255};
const glm::vec4 kInk{0.118f, 0.149f, 0.188f, 1.f};
const glm::vec4 kRedHalf{0.9f, 0.28f, 0.3f, 0.5f};
const glm::vec4 kGreen{0.19f, 0.64f, 0.42f, 1.f};

struct Item {
  Shape shape;
  glm::vec2 centre, size;
  float degrees;
  glm::vec4 color;
  float param = 0.25f;
  float shear = 0.f;     // a sheared shape is drawn by the renderer's triangles
  bool picture = false;  // the target's picture instead of the shape
};
using Scene = std::vector<Item>;

// Pixels of their own, a software renderer on them and a shape cache of that renderer.
class Target {
 public:
  Target()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
        cache_(std::make_unique<ShapeCache>(renderer_)),
        lists_{DrawList(cache_.get(), surface_), DrawList(cache_.get(), surface_)} {
    // A small picture with a pattern that shows any change in how it is sampled.
    picture_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                             SDL_TEXTUREACCESS_STATIC, 16, 12)
                         : nullptr;
    if (!picture_) return;
    std::vector<Uint8> rgb(16 * 12 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<Uint8>(i * 37 % 251);
    SDL_UpdateTexture(picture_, nullptr, rgb.data(), 16 * 3);
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_BLEND);
  }
  ~Target() {
    cache_.reset();  // its textures belong to the renderer
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool ok() const { return picture_ != nullptr; }

  // Draws `scene` over what the target holds, only where it differs from the scene drawn
  // last (everywhere the first time); returns the parts redrawn.
  RectSet Draw(const Scene& scene) {
    cache_->BeginFrame();
    DrawList& list = lists_[next_];
    list.Clear();
    list.AddFill(kWhole, kBack);
    for (const Item& i : scene) {
      const Affine2 m = Affine2::Translate(i.centre) * Affine2{{1.f, 0.f}, {i.shear, 1.f}, {}} *
                        Affine2::Rotate(i.degrees);
      // A picture's rows run down the screen when its frame's y points up it, as in a scene.
      if (i.picture)
        list.AddPicture(picture_, 1, -i.size * 0.5f, i.size, m * Affine2::Scale({1.f, -1.f}),
                        i.color);
      else
        list.AddShape(i.shape, -i.size * 0.5f, i.size, m, i.color, i.param, i.param);
    }
    list.Prepare(0);
    RectSet damage;
    if (drawn_)
      DrawList::Damage(lists_[1 - next_], list, kWhole, &damage);
    else
      damage.Add(kWhole);
    for (const SDL_Rect& r : damage.rects()) list.Submit(renderer_, &r);
    SDL_RenderFlush(renderer_);
    drawn_ = true;
    next_ = 1 - next_;
    return damage;
  }

  bool SamePixels(const Target& o) const {
    for (int y = 0; y < kSize; ++y)
      if (std::memcmp(Row(y), o.Row(y), kSize * 4) != 0) return false;
    return true;
  }

 private:
  const Uint8* Row(int y) const {
    return static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  }

  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<ShapeCache> cache_;
  SDL_Texture* picture_ = nullptr;
  DrawList lists_[2];
  int next_ = 0;
  bool drawn_ = false;
};

// A disc under a translucent rectangle, a turned rectangle, a ring, a small disc, a sheared
// square that the renderer draws and a picture stretched to a fractional size.
Scene Base() {
  return {{Shape::Disc, {50.f, 50.f}, {30.f, 30.f}, 0.f, kInk},
          {Shape::Rectangle, {62.f, 60.f}, {50.f, 30.f}, 0.f, kRedHalf},
          {Shape::Rectangle, {140.f, 140.f}, {60.f, 20.f}, 30.f, kGreen},
          {Shape::Ring, {140.f, 50.f}, {50.f, 50.f}, 0.f, kInk},
          {Shape::Disc, {40.f, 160.f}, {9.6f, 9.6f}, 0.f, kGreen},
          {Shape::Rectangle, {95.f, 120.f}, {30.f, 30.f}, 0.f, kRedHalf, 0.f, 0.5f},
          {Shape::Rectangle, {100.f, 170.f}, {40.3f, 30.2f}, 0.f, glm::vec4{1.f}, 0.f, 0.f, true}};
}

long Area(const SDL_Rect& r) {
  return static_cast<long>(r.w) * r.h;
}
long Area(const RectSet& parts) {
  long a = 0;
  for (const SDL_Rect& r : parts.rects()) a += Area(r);
  return a;
}

struct Change {
  std::string name;
  Scene (*make)();
};

class DrawListDamageTest : public ::testing::TestWithParam<Change> {};

TEST_P(DrawListDamageTest, RedrawingTheDamageGivesTheFreshPicture) {
  Target incremental, fresh;
  ASSERT_TRUE(incremental.ok() && fresh.ok()) << SDL_GetError();
  incremental.Draw(Base());
  const Scene next = GetParam().make();
  const RectSet damage = incremental.Draw(next);
  fresh.Draw(next);
  EXPECT_TRUE(incremental.SamePixels(fresh));
  const SDL_Rect around = damage.Bounds();
  EXPECT_LT(Area(damage), kSize * kSize / 2)
      << "redrawn around: " << around.x << "," << around.y << " " << around.w << "x" << around.h;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawListDamageTest,
    ::testing::Values(
        Change{"DiscMovesAQuarterPixel",
               [] {
                 Scene s = Base();
                 s[0].centre.x += 0.25f;
                 return s;
               }},
        Change{"TranslucentRectTurnsGreen",
               [] {
                 Scene s = Base();
                 s[1].color = kGreen;
                 return s;
               }},
        Change{"TurnedRectTurnsADegree",
               [] {
                 Scene s = Base();
                 s[2].degrees += 1.f;
                 return s;
               }},
        Change{"DiscComesBetween",
               [] {
                 Scene s = Base();
                 s.insert(s.begin() + 1, {Shape::Disc, {70.f, 55.f}, {20.f, 20.f}, 0.f, kGreen});
                 return s;
               }},
        Change{"RingGoes",
               [] {
                 Scene s = Base();
                 s.erase(s.begin() + 3);
                 return s;
               }},
        Change{"DiscAndRectSwapOrder",
               [] {
                 Scene s = Base();
                 std::swap(s[0], s[1]);
                 return s;
               }},
        Change{"ShearedSquareShearsMore",
               [] {
                 Scene s = Base();
                 s[5].shear = 0.6f;
                 return s;
               }},
        // Redrawn in part, the still sheared square fills what it filled drawn whole.
        Change{"DiscMovesOntoTheShearedSquare",
               [] {
                 Scene s = Base();
                 s[4].centre = {100.f, 125.f};
                 return s;
               }},
        // The still picture is redrawn whole, not through a clip across it: a stretched copy
        // cut by a clip is stretched by another factor.
        Change{"RingComesOverThePicture",
               [] {
                 Scene s = Base();
                 s.push_back({Shape::Ring, {112.f, 178.f}, {14.f, 14.f}, 0.f, kRedHalf, 0.1f});
                 return s;
               }},
        Change{"PictureMovesAQuarterPixel",
               [] {
                 Scene s = Base();
                 s[6].centre.x += 0.25f;
                 return s;
               }},
        Change{"PictureTurns",
               [] {
                 Scene s = Base();
                 s[6].degrees = 20.f;
                 return s;
               }},
        Change{"PictureFades",
               [] {
                 Scene s = Base();
                 s[6].color.a = 0.5f;
                 return s;
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

TEST(DrawListDamageTest, AStillPictureRedrawsNothing) {
  Target target;
  ASSERT_TRUE(target.ok()) << SDL_GetError();
  target.Draw(Base());
  EXPECT_TRUE(target.Draw(Base()).empty());
}

// Changes far apart are redrawn apart: far less than the rectangle around both, and still the
// picture drawn afresh.
TEST(DrawListDamageTest, ChangesFarApartAreRedrawnApart) {
  Target incremental, fresh;
  ASSERT_TRUE(incremental.ok() && fresh.ok()) << SDL_GetError();
  incremental.Draw(Base());
  Scene next = Base();
  next[0].centre.x += 0.25f;  // the disc at the top left
  next[2].degrees += 1.f;     // the turned rectangle at the bottom right
  const RectSet damage = incremental.Draw(next);
  fresh.Draw(next);
  EXPECT_TRUE(incremental.SamePixels(fresh));
  EXPECT_GE(damage.rects().size(), 2u);
  EXPECT_LT(Area(damage), Area(damage.Bounds()) / 2);
}

// What changes under an opaque panel that stays put does not show, so it is not redrawn; what
// comes out from under it is, and either way the picture is the one drawn afresh.
TEST(DrawListDamageTest, ChangesUnderAnOpaquePanelRedrawNothing) {
  auto withPanel = [](Scene s) {
    s.push_back({Shape::RoundedRectangle, {140.f, 140.f}, {100.f, 80.f}, 0.f, glm::vec4{1.f}, 8.f});
    return s;
  };
  struct Case {
    const char* name;
    float degrees;  // of the turned rectangle under the panel
    glm::vec2 to;   // where the rectangle goes
    bool shows;
  } cases[] = {{"turns under the panel", 31.f, {140.f, 140.f}, false},
               {"moves under the panel", 30.f, {141.5f, 139.25f}, false},
               {"comes out from under it", 30.f, {140.f, 175.f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target incremental, fresh;
    ASSERT_TRUE(incremental.ok() && fresh.ok()) << SDL_GetError();
    incremental.Draw(withPanel(Base()));
    Scene next = Base();
    next[2].degrees = c.degrees;
    next[2].centre = c.to;
    next = withPanel(next);
    const RectSet damage = incremental.Draw(next);
    fresh.Draw(next);
    EXPECT_TRUE(incremental.SamePixels(fresh));
    const SDL_Rect around = damage.Bounds();
    EXPECT_EQ(!damage.empty(), c.shows)
        << "redrawn around: " << around.x << "," << around.y << " " << around.w << "x" << around.h;
  }
}

}  // namespace
}  // namespace engine::testing
