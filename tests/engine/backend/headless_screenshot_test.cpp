#include <unistd.h>

#include <filesystem>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/backend/scene_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "presentation_fixture.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

glm::ivec3 Rgb(glm::vec4 c) {
  return {static_cast<int>(c.r * 255.f + 0.5f), static_cast<int>(c.g * 255.f + 0.5f),
          static_cast<int>(c.b * 255.f + 0.5f)};
}

::testing::AssertionResult Near(glm::ivec3 got, glm::ivec3 want, int tolerance = 3) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r << ","
             << want.g << "," << want.b << ")";
  return ::testing::AssertionSuccess();
}

constexpr glm::vec4 kRed{0.898f, 0.282f, 0.302f, 1.f};
constexpr glm::vec4 kGreen{0.188f, 0.643f, 0.424f, 1.f};

// The small test scene: a disc and a rectangle in the world (camera at the origin, 40 units
// high: 24 pixels a unit at 540x960), a panel on a screen canvas with a label on it.
class HeadlessScreenshotTest : public PresentationFixture {
 protected:
  HeadlessScreenshotTest() {
    SceneObject& disc = engine.CreateObject("Disc");
    disc.transform().SetPosition({-5.f, 5.f, 0.f});
    auto& d = disc.AddComponent<SpriteRenderer>();
    d.shape = Shape::Disc;
    d.size = {4.f, 4.f};  // 96 pixels across, centred at (150, 360) from the top left
    d.SetColor(kInk);

    SceneObject& rect = engine.CreateObject("Rect");
    rect.transform().SetPosition({5.f, 5.f, 0.f});
    auto& r = rect.AddComponent<SpriteRenderer>();
    r.shape = Shape::Rectangle;
    r.size = {4.f, 2.f};  // 96 x 48 pixels centred at (390, 360)
    r.SetColor(kRed);

    Canvas& canvas = NewCanvas("Canvas");
    // A panel across the bottom: reference (540, 300), 800 x 400 -> pixels x 70..470, rows
    // 710..910.
    panel = &NewImage("Panel", canvas.object(), {540.f, 300.f}, {800.f, 400.f}, kGreen);
    SceneObject& label = engine::CreateUIObject(engine, "Label", &panel->object());
    label.transformAs<engine::RectTransform>()->Fill();
    text = &label.AddComponent<Text>();
    text->SetText("VORLIX 42");
    text->fontSize = 120;
    text->alignment = TextAnchor::MiddleCenter;
    text->SetColor(kInk);
  }

  RgbImage Shot() {
    Step();
    auto img = CaptureFrame(engine);
    EXPECT_TRUE(img) << img.error();
    return img ? *img : RgbImage{};
  }

  Image* panel = nullptr;
  Text* text = nullptr;
};

TEST_F(HeadlessScreenshotTest, FrameShowsTheSceneAtTheExpectedPixels) {
  ASSERT_TRUE(presentation.ok()) << presentation.error();
  const RgbImage img = Shot();
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  EXPECT_TRUE(Near(img.at(5, 5), Rgb(kBackground)));
  EXPECT_TRUE(Near(img.at(150, 360), Rgb(kInk)));                   // disc centre
  EXPECT_TRUE(Near(img.at(150, 360 - 40), Rgb(kInk)));              // inside its rim
  EXPECT_TRUE(Near(img.at(150 + 32, 360 + 32), Rgb(kInk)));         // inside, on the diagonal
  EXPECT_TRUE(Near(img.at(150 + 38, 360 + 38), Rgb(kBackground)));  // outside: it is round
  EXPECT_TRUE(Near(img.at(390, 360), Rgb(kRed)));
  EXPECT_TRUE(Near(img.at(390 + 46, 360 + 22), Rgb(kRed)));    // near its corner
  EXPECT_TRUE(Near(img.at(390, 360 + 30), Rgb(kBackground)));  // below it
  EXPECT_TRUE(Near(img.at(80, 720), Rgb(kGreen)));             // panel corner
  EXPECT_TRUE(Near(img.at(60, 720), Rgb(kBackground)));

  // The label is drawn: ink pixels in the panel's middle band, none outside the text's rows.
  int inkInBand = 0, inkOutside = 0;
  for (int y = 710; y < 910; ++y)
    for (int x = 70; x < 470; ++x)
      if (Near(img.at(x, y), Rgb(kInk), 40)) (y > 780 && y < 840 ? inkInBand : inkOutside)++;
  EXPECT_GT(inkInBand, 200);
  EXPECT_EQ(inkOutside, 0);
}

TEST_F(HeadlessScreenshotTest, DiscEdgesAreSmoothedAndTheEdgeIsInTheRightPlace) {
  const RgbImage img = Shot();
  // Along the disc's horizontal radius the colour goes from ink to background through at
  // least one blended pixel, at 48 pixels from the centre.
  int blended = 0;
  for (int x = 150 + 44; x < 150 + 52; ++x) {
    const glm::ivec3 c = img.at(x, 360);
    if (!Near(c, Rgb(kInk), 8) && !Near(c, Rgb(kBackground), 8)) ++blended;
  }
  EXPECT_GE(blended, 1);
  EXPECT_TRUE(Near(img.at(150 + 46, 360), Rgb(kInk), 8));
  EXPECT_TRUE(Near(img.at(150 + 50, 360), Rgb(kBackground), 8));
}

TEST_F(HeadlessScreenshotTest, CanvasGroupAlphaMultipliesDownTheTree) {
  auto& outer = panel->object().parent()->AddComponent<CanvasGroup>();
  auto& inner = panel->object().AddComponent<CanvasGroup>();
  outer.SetAlpha(0.5f);
  inner.SetAlpha(0.5f);
  const RgbImage img = Shot();
  const glm::vec4 expected = kBackground + (kGreen - kBackground) * 0.25f;
  EXPECT_TRUE(Near(img.at(80, 720), Rgb(expected), 4));
}

TEST_F(HeadlessScreenshotTest, LaterCanvasesDrawOverEarlierOnesBySortingOrder) {
  Canvas& top = NewCanvas("Top", 5);
  NewImage("Cover", top.object(), {540.f, 300.f}, {200.f, 200.f}, kRed);
  // The panel's canvas is made first but sorted above: the panel hides the cover.
  panel->object().parent()->GetComponent<Canvas>()->sortingOrder = 10;
  RgbImage img = Shot();
  EXPECT_TRUE(Near(img.at(240, 855), Rgb(kGreen)));
  panel->object().parent()->GetComponent<Canvas>()->sortingOrder = 0;
  img = Shot();
  EXPECT_TRUE(Near(img.at(240, 855), Rgb(kRed)));
}

TEST_F(HeadlessScreenshotTest, SpritesDrawBySortingOrderUnderEveryScreenCanvas) {
  SceneObject& big = engine.CreateObject("Big");
  big.transform().SetPosition({-5.f, 5.f, 0.f});
  auto& s = big.AddComponent<SpriteRenderer>();
  s.shape = Shape::Rectangle;
  s.size = {2.f, 2.f};
  s.SetColor(kGreen);
  s.sortingOrder = -1;  // under the disc made earlier
  RgbImage img = Shot();
  EXPECT_TRUE(Near(img.at(150, 360), Rgb(kInk)));
  s.sortingOrder = 1;
  img = Shot();
  EXPECT_TRUE(Near(img.at(150, 360), Rgb(kGreen)));
  // A sprite under the panel stays under it whatever its order.
  big.transform().SetPosition({0.f, -12.f, 0.f});  // pixel (270, 768)
  s.sortingOrder = 1000;
  s.SetColor(kRed);
  img = Shot();
  EXPECT_TRUE(Near(img.at(255, 760), Rgb(kGreen))) << "the panel covers the sprite";
  panel->object().SetActive(false);
  img = Shot();
  EXPECT_TRUE(Near(img.at(255, 760), Rgb(kRed)));
}

TEST_F(HeadlessScreenshotTest, TextIsRasterisedOncePerContentNotPerFrame) {
  presentation.SetDrawEveryFrame(true);
  Step(3);
  const auto& cache = presentation.sceneRenderer()->texts();
  const auto first = cache.rasterCount();
  EXPECT_GE(first, 1);
  Step(30);
  EXPECT_EQ(cache.rasterCount(), first);
  text->SetText("VORLIX 43");
  Step(30);
  EXPECT_EQ(cache.rasterCount(), first + 1);
  text->SetText("VORLIX 42");  // shown before and still kept
  Step();
  EXPECT_EQ(cache.rasterCount(), first + 1);
}

// Headless frames that nobody captures are recorded, not drawn: no text work until a capture,
// which draws the frame it asks for.
TEST_F(HeadlessScreenshotTest, OnlyCapturedFramesAreDrawn) {
  Step(30);
  const auto& cache = presentation.sceneRenderer()->texts();
  EXPECT_EQ(cache.rasterCount(), 0);
  const RgbImage img = Shot();
  EXPECT_EQ(cache.rasterCount(), 1);
  EXPECT_TRUE(Near(img.at(150, 360), Rgb(kInk)));
}

TEST_F(HeadlessScreenshotTest, ScreenshotIsWrittenAsAPngOfTheGameArea) {
  Step();
  vorlix_test::TempFolder temp;
  const auto file = temp / "shot.png";
  Result<void> saved = SaveScreenshot(engine, file);
  ASSERT_TRUE(saved.ok()) << saved.error();
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 540);
  EXPECT_EQ(loaded->h, 960);
  SDL_FreeSurface(loaded);

  saved = SaveScreenshot(engine, "/nonexistent-folder/x.png");
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("/nonexistent-folder/x.png"), std::string::npos) << saved.error();
}

TEST(ScreenshotWithoutAFrameTest, SaysWhyInsteadOfWritingGarbage) {
  vorlix_test::TempFolder dir;
  const std::string never = (dir / "never.png").string();
  Engine engine;
  Result<void> saved = SaveScreenshot(engine, never);
  ASSERT_FALSE(saved.ok());
  EXPECT_FALSE(saved.error().empty());
  InstallPresentation(engine, {true, 90, 160});
  EXPECT_FALSE(SaveScreenshot(engine, never).ok());  // nothing drawn yet
  EXPECT_TRUE(dir.Listing().empty()) << "no file, not even a partial one";
}

}  // namespace
}  // namespace engine::testing
