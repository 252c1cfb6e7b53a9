// The runtime's unload of unused assets: the renderer drops the text and shape rasters that
// the frame drawn last did not use, keeps those on screen, and makes the others again on
// demand.

#include <gtest/gtest.h>

#include "engine/backend/scene_renderer.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "presentation_fixture.h"

namespace engine::testing {
namespace {

using UnloadUnusedAssetsTest = PresentationFixture;

TEST_F(UnloadUnusedAssetsTest, OnlyWhatTheLastFrameDidNotUseIsDropped) {
  Canvas& canvas = NewCanvas("canvas");
  Image& disc = NewImage("disc", canvas.object(), {540.f, 960.f}, {300.f, 300.f}, kInk);
  disc.shape = Shape::Disc;
  SceneObject& label = engine.CreateUIObject("label", &canvas.object());
  label.rectTransform()->sizeDelta = {800.f, 200.f};
  auto& text = label.AddComponent<Text>();
  text.SetText("first");
  Step();
  text.SetText("second");
  Step();
  const SceneRenderer& r = *presentation.sceneRenderer();
  ASSERT_EQ(r.texts().size(), 2u) << "the old text is kept a while";
  const std::size_t shapes = r.shapes().size();
  ASSERT_GE(shapes, 1u);

  disc.object().SetActive(false);
  Step();
  Log::SetTracing(true);
  Log::Capture log;
  const std::size_t freed = engine.UnloadUnusedAssets();
  Log::SetTracing(false);
  EXPECT_EQ(r.texts().size(), 1u) << "the text on screen stays";
  EXPECT_LT(r.shapes().size(), shapes) << "the hidden disc's raster goes";
  EXPECT_EQ(freed, 1u + (shapes - r.shapes().size()));
  EXPECT_TRUE(log.Contains("unused assets unloaded"));

  const auto made = r.shapes().rasterCount();
  disc.object().SetActive(true);
  Step();
  EXPECT_GT(r.shapes().rasterCount(), made) << "made again when it shows";
}

}  // namespace
}  // namespace engine::testing
