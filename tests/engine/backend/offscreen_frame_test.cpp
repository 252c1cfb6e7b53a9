// The window shows exactly the pixels drawn offscreen, however little of it is copied: on a
// renderer the plain backdrop is filled by the display and only the other tiles are copied; on
// the window's own surface only what changed is copied, and all of it again when asked; the
// bars around the game area are black.

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/offscreen_frame.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "expected_bands.h"

namespace engine::testing {
namespace {

constexpr int kW = 270, kH = 480;
// A display wider than the game area: bars left and right.
constexpr int kDisplayW = 330, kDisplayH = 480;
constexpr SDL_Rect kArea{30, 0, kW, kH};

// A software renderer on a surface stands in for the window's renderer.
class Display {
 public:
  Display()
      : surface_(
            SDL_CreateRGBSurfaceWithFormat(0, kDisplayW, kDisplayH, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~Display() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  SDL_Renderer* renderer() { return renderer_; }
  Uint32 At(int x, int y) const {
    SDL_RenderFlush(renderer_);
    return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

class OffscreenFrameTest : public ::testing::Test {
 protected:
  OffscreenFrameTest() : frame(display.renderer()) {
    engine.screen() = {kW, kH};
    SceneObject& cam = engine.CreateObject("Main Camera");
    cam.transform().SetPosition({0.f, 0.f, -10.f});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 20.f;
    camera.SetBackgroundColor({0.93f, 0.94f, 0.96f, 1.f});
    SceneObject& o = engine.CreateObject("Disc");
    disc = &o.AddComponent<SpriteRenderer>();
    disc->shape = Shape::Disc;
    disc->size = {3.f, 3.f};
    disc->SetColor({0.12f, 0.15f, 0.19f, 1.f});
  }

  void ShowFrame() {
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(frame.Record(engine, kW, kH)) << frame.error();
    frame.Show(kArea);
  }

  // Every pixel of the display: in the area the offscreen frame's pixels, and beside it bands
  // of the colour most pixels of the frame's edge they adjoin have.
  ::testing::AssertionResult ShowsTheFrame() {
    auto img = frame.Capture();
    if (!img) return ::testing::AssertionFailure() << img.error();
    const ExpectedBands expected(*img, kArea.x, kArea.y);
    for (int y = 0; y < kDisplayH; ++y)
      for (int x = 0; x < kDisplayW; ++x) {
        const Uint32 got = display.At(x, y) & 0xFFFFFFu;
        const Uint32 want = expected.At(x, y);
        if (got != want)
          return ::testing::AssertionFailure()
                 << "at (" << x << "," << y << ") shown " << std::hex << got << " drawn " << want;
      }
    return ::testing::AssertionSuccess();
  }

  Display display;
  Engine engine;
  OffscreenFrame frame;
  SpriteRenderer* disc = nullptr;
};

TEST_F(OffscreenFrameTest, TheDisplayShowsTheDrawnPixelsAsTheyChange) {
  ShowFrame();
  EXPECT_TRUE(ShowsTheFrame());
  // The disc moves across tiles: the tiles it leaves are plain again, those it enters not.
  for (float x : {-2.f, 4.3f, 4.3f, 9.7f}) {
    disc->transform().SetPosition({x, 0.5f * x, 0.f});
    ShowFrame();
    EXPECT_TRUE(ShowsTheFrame()) << "disc at " << x;
  }
  // Across the left edge the disc leaves the band the backdrop's colour; a strip along
  // most of the edge gives the band its own.
  disc->transform().SetPosition({-11.f, 0.f, 0.f});
  ShowFrame();
  EXPECT_TRUE(ShowsTheFrame()) << "disc over the left edge";
  SceneObject& strip = engine.CreateObject("Strip");
  auto& stripShape = strip.AddComponent<SpriteRenderer>();
  stripShape.size = {2.f, 30.f};
  stripShape.SetColor({0.9f, 0.3f, 0.2f, 1.f});
  strip.transform().SetPosition({-11.25f, 0.f, 0.f});
  ShowFrame();
  EXPECT_TRUE(ShowsTheFrame()) << "strip along the left edge";
  EXPECT_EQ(display.At(5, 240) & 0xFFFFFFu, display.At(kArea.x, 240) & 0xFFFFFFu);
  EXPECT_NE(display.At(5, 240) & 0xFFFFFFu, display.At(kDisplayW - 5, 240) & 0xFFFFFFu);
  engine.Destroy(strip);
  // A new backdrop colour: every tile is looked at again.
  engine.Find("Main Camera")->GetComponent<Camera>()->SetBackgroundColor({0.2f, 0.6f, 0.4f, 1.f});
  ShowFrame();
  EXPECT_TRUE(ShowsTheFrame());
}

TEST_F(OffscreenFrameTest, AStillPictureIsNotDrawnAgain) {
  ShowFrame();
  EXPECT_GT(frame.lastRedraw().w, 0);
  ShowFrame();
  EXPECT_EQ(frame.lastRedraw().w, 0);
  disc->transform().SetPosition({1.f, 0.f, 0.f});
  ShowFrame();
  EXPECT_GT(frame.lastRedraw().w, 0);
  EXPECT_LT(frame.lastRedraw().w, kW / 2) << "only around the disc";
}

// The camera on a pale backdrop and a dark disc at the middle: the disc is returned.
SpriteRenderer& DiscScene(Engine& engine) {
  engine.screen() = {kW, kH};
  SceneObject& cam = engine.CreateObject("Main Camera");
  cam.transform().SetPosition({0.f, 0.f, -10.f});
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 20.f;
  camera.SetBackgroundColor({0.93f, 0.94f, 0.96f, 1.f});
  SceneObject& o = engine.CreateObject("Disc");
  auto& disc = o.AddComponent<SpriteRenderer>();
  disc.shape = Shape::Disc;
  disc.size = {3.f, 3.f};
  disc.SetColor({0.12f, 0.15f, 0.19f, 1.f});
  return disc;
}

// A window under the dummy video driver, whose own surface is plain memory: what Show wrote
// there is what the window shows.
class WindowSurfaceTest : public ::testing::Test {
 protected:
  WindowSurfaceTest() {
    videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    window_ = videoReady_ ? SDL_CreateWindow("frame", 0, 0, kDisplayW, kDisplayH, SDL_WINDOW_HIDDEN)
                          : nullptr;
    frame_ = std::make_unique<OffscreenFrame>(window_);
    disc = &DiscScene(engine);
  }
  ~WindowSurfaceTest() override {
    frame_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void SetUp() override { ASSERT_TRUE(window_ && SDL_GetWindowSurface(window_)) << SDL_GetError(); }

  void ShowFrame(bool again = false) {
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(frame_->Record(engine, kW, kH)) << frame_->error();
    frame_->Show(kArea, again);
  }

  SDL_Surface* surface() { return SDL_GetWindowSurface(window_); }
  Uint32& At(int x, int y) {
    SDL_Surface* s = surface();
    return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
  }
  // Marks every pixel of the window with a colour nothing draws.
  void Spoil() {
    for (int y = 0; y < surface()->h; ++y)
      for (int x = 0; x < surface()->w; ++x) At(x, y) = 0x123456u;
  }

  // How many pixels of the window differ from what it should show: in the area the offscreen
  // frame's pixels, around it the bands in the colours of its edges.
  int Wrong() {
    auto img = frame_->Capture();
    EXPECT_TRUE(img) << img.error();
    if (!img) return -1;
    const ExpectedBands expected(*img, kArea.x, kArea.y);
    int wrong = 0;
    for (int y = 0; y < surface()->h; ++y)
      for (int x = 0; x < surface()->w; ++x) {
        wrong += (At(x, y) & 0xFFFFFFu) != expected.At(x, y);
      }
    return wrong;
  }

  bool videoReady_ = false;
  SDL_Window* window_ = nullptr;
  Engine engine;
  std::unique_ptr<OffscreenFrame> frame_;
  SpriteRenderer* disc = nullptr;
};

TEST_F(WindowSurfaceTest, OnlyWhatChangedIsCopiedAndAllOfItWhenAskedOrWhenTheWindowChanged) {
  ASSERT_TRUE(frame_->onWindowSurface());
  ShowFrame();
  EXPECT_EQ(Wrong(), 0) << "the first picture is shown whole";

  // A still picture copies nothing: the spoiled pixels stay.
  Spoil();
  ShowFrame();
  EXPECT_EQ(Wrong(), kDisplayW * kDisplayH);

  // Shown again (the window was exposed): every pixel, the bars too.
  ShowFrame(/*again=*/true);
  EXPECT_EQ(Wrong(), 0);

  // The disc moves: what it left and what it entered is right, and only around it is copied.
  disc->transform().SetPosition({4.3f, 2.f, 0.f});
  ShowFrame();
  EXPECT_EQ(Wrong(), 0);
  Spoil();
  disc->transform().SetPosition({-3.f, 1.f, 0.f});
  ShowFrame();
  const int spoiled = Wrong();
  EXPECT_GT(spoiled, kDisplayW * kDisplayH * 9 / 10) << "only around the disc";
  EXPECT_LT(spoiled, kDisplayW * kDisplayH);
  ShowFrame(true);

  // Drawn twice between two shows: what both changed reaches the window.
  disc->transform().SetPosition({6.f, -4.f, 0.f});
  engine.Frame(1.0 / 60);
  ASSERT_TRUE(frame_->Record(engine, kW, kH));
  frame_->Rasterise();
  disc->transform().SetPosition({6.f, -9.f, 0.f});  // the first draw's part not redrawn
  ShowFrame();
  EXPECT_EQ(Wrong(), 0);

  // The window's size changes: its surface is a new one, shown whole.
  SDL_SetWindowSize(window_, kDisplayW + 10, kDisplayH);
  ASSERT_TRUE(surface());
  Spoil();
  ShowFrame();
  EXPECT_EQ(Wrong(), 0);
}

// A parts display (the page's 2D canvas) in memory: Show puts what it is handed, as the
// canvas does, and counts its calls.
class MemoryParts : public PartsDisplay {
 public:
  static Uint32 Rgb(const SDL_Color& c) {
    return (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
  }
  // Which bar (top, bottom, left, right) a pixel outside a picture of height h at `at` lies
  // in.
  static std::size_t Bar(int x, int y, SDL_Point at, int h) {
    if (y < at.y) return 0;
    if (y >= at.y + h) return 1;
    return x < at.x ? 2 : 3;
  }
  SDL_Point size() const override { return {w, h}; }
  void Show(const SDL_Surface* picture, SDL_Point at, std::span<const SDL_Rect> parts, bool again,
            const std::array<SDL_Color, 4>& bars) override {
    ++shows;
    agains += again;
    if (again) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          pixels[static_cast<std::size_t>(y) * w + x] =
              picture ? Rgb(bars[Bar(x, y, at, picture->h)]) : 0;
    }
    if (!picture) return;
    for (const SDL_Rect& r : parts) {
      handed += r.w * r.h;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          pixels[static_cast<std::size_t>(at.y + y) * w + at.x + x] =
              static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] & 0xFFFFFFu;
    }
  }

  int w = kDisplayW, h = kDisplayH;
  std::vector<Uint32> pixels =
      std::vector<Uint32>(static_cast<std::size_t>(kDisplayW) * kDisplayH, 0x123456u);
  int shows = 0, agains = 0;
  long handed = 0;  // pixels handed over, all calls
};

TEST(PartsDisplayTest, IsHandedOnlyWhatChangedAndEverythingWhenItMayHaveLostIt) {
  Engine engine;
  SpriteRenderer& disc = DiscScene(engine);
  MemoryParts parts;
  OffscreenFrame frame(&parts);
  auto show = [&](bool again = false) {
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(frame.Record(engine, kW, kH)) << frame.error();
    frame.Show(kArea, again);
  };
  // Every pixel of the display: the bars in the colours of the picture's edges, and in the
  // area the offscreen frame's pixels.
  auto wrong = [&] {
    auto img = frame.Capture();
    const OffscreenFrame::Bands& b = frame.shownBands();
    const std::array<SDL_Color, 4> bars{b.top, b.bottom, b.left, b.right};
    int n = 0;
    for (int y = 0; y < parts.h; ++y)
      for (int x = 0; x < parts.w; ++x) {
        Uint32 want = MemoryParts::Rgb(bars[MemoryParts::Bar(x, y, {kArea.x, kArea.y}, kH)]);
        if (x >= kArea.x && x < kArea.x + kW && y < kH) {
          const glm::ivec3 c = img->at(x - kArea.x, y);
          want = (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
        }
        n += parts.pixels[static_cast<std::size_t>(y) * parts.w + x] != want;
      }
    return n;
  };

  show();
  EXPECT_EQ(parts.agains, 1) << "the first picture is shown whole, with its bars";
  EXPECT_EQ(wrong(), 0);
  show();
  EXPECT_EQ(parts.shows, 1) << "a still picture is handed nothing";
  disc.transform().SetPosition({4.3f, 2.f, 0.f});
  const long before = parts.handed;
  show();
  EXPECT_EQ(wrong(), 0);
  EXPECT_GT(parts.handed - before, 0);
  EXPECT_LT(parts.handed - before, kW * kH / 4) << "only around the disc";
  // Asked again (a resized canvas is cleared), or a display of another size: all of it.
  for (int widen : {0, 10}) {
    parts.w += widen;
    parts.pixels.assign(static_cast<std::size_t>(parts.w) * parts.h, 0x123456u);
    const int agains = parts.agains;
    show(/*again=*/widen == 0);
    EXPECT_EQ(parts.agains, agains + 1);
    EXPECT_EQ(wrong(), 0) << "widened by " << widen;
  }
}

}  // namespace
}  // namespace engine::testing
