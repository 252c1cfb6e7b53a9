// The runtime's unload of unused assets: the renderer drops the text rasters that the frame
// drawn last did not use and the shape rasters and pictures that the frame recorded last did
// not take, keeps those on screen, and makes the others again on demand.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/scene_renderer.h"
#include "engine/core/log.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "presentation_fixture.h"

namespace engine::testing {
namespace {

using UnloadUnusedAssetsTest = PresentationFixture;

TEST_F(UnloadUnusedAssetsTest, OnlyWhatTheLastFrameDidNotUseIsDropped) {
  Canvas& canvas = NewCanvas("canvas");
  Image& disc = NewImage("disc", canvas.object(), {540.f, 960.f}, {300.f, 300.f}, kInk);
  disc.shape = Shape::Disc;
  Image& ring = NewImage("ring", canvas.object(), {540.f, 300.f}, {200.f, 200.f}, kInk);
  ring.shape = Shape::Ring;
  SceneObject& photo = engine::CreateUIObject(engine, "photo", &canvas.object());
  photo.transformAs<engine::RectTransform>()->sizeDelta = {120.f, 90.f};
  auto pixels = std::make_shared<RawImage::Pixels>();
  pixels->width = 4;
  pixels->height = 3;
  pixels->rgb.assign(4 * 3 * 3, 0x80);
  photo.AddComponent<RawImage>().SetPixels(pixels);
  SceneObject& label = engine::CreateUIObject(engine, "label", &canvas.object());
  label.transformAs<engine::RectTransform>()->sizeDelta = {800.f, 200.f};
  auto& text = label.AddComponent<Text>();
  // Headless frames are drawn only when captured: these two are, so their texts are made.
  auto drawn = [&] {
    Step();
    Result<RgbImage> shot = CaptureFrame(engine);
    ASSERT_TRUE(shot) << shot.error();
  };
  text.SetText("first");
  drawn();
  text.SetText("second");
  drawn();
  const SceneRenderer& r = *presentation.sceneRenderer();
  ASSERT_EQ(r.texts().size(), 2u) << "the old text is kept a while";
  const std::size_t shapes = r.shapes().size();
  ASSERT_GE(shapes, 2u);

  // Recorded, not drawn: what it takes counts, and it still draws as it should afterwards.
  disc.object().SetActive(false);
  photo.SetActive(false);
  Step();
  Log::SetTracing(true);
  Log::Capture log;
  const std::size_t freed = engine.UnloadUnusedAssets();
  Log::SetTracing(false);
  EXPECT_EQ(r.texts().size(), 1u) << "the text on screen stays";
  EXPECT_LT(r.shapes().size(), shapes) << "the hidden disc's raster goes";
  EXPECT_EQ(freed, 1u + (shapes - r.shapes().size()) + 1u) << "a text, shapes and the picture";
  EXPECT_TRUE(log.Contains("unused assets unloaded"));
  EXPECT_GE(r.shapes().size(), 1u) << "the ring that the recorded frame took stays";
  // The recorded frame is drawn after the unload, with the rasters it took (a sanitizer run
  // sees one that went).
  Result<RgbImage> shot = CaptureFrame(engine);
  EXPECT_TRUE(shot) << shot.error();

  const auto made = r.shapes().rasterCount();
  disc.object().SetActive(true);
  Step();
  EXPECT_GT(r.shapes().rasterCount(), made) << "made again when it shows";
}

}  // namespace
}  // namespace engine::testing
