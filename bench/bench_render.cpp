// A frame of the headless software renderer at 540x960, drawn every frame: the full scene (50
// sprites, 20 labels, 3 canvases) with its rim turning, the same scene standing still, and a
// frame with nothing to draw but the background.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"

namespace {

// The 8-bit channels are divided by 255 to give the 0 to 1 range: 0xEE is 238, about 0.933. The
// colour equals the 238, 241, 244 that the bare SDL2 program clears to.
constexpr glm::vec4 kBackground{0xEE / 255.f, 0xF1 / 255.f, 0xF4 / 255.f, 1.f};
constexpr glm::vec4 kInk{0x1E / 255.f, 0x26 / 255.f, 0x30 / 255.f, 1.f};

void AddCamera(engine::Engine& e) {
  auto& cam = e.CreateObject("Main Camera");
  cam.transform().SetPosition({0.f, 2.f, -10.f});
  auto& c = cam.AddComponent<engine::Camera>();
  c.orthographicSize = 20.f;
  c.SetBackgroundColor(kBackground);
}

// Every pin is a child of the rim, so one change of the rim's angle moves all 49. With the centre
// disc they make the 50 sprites.
void AddScene(engine::Engine& e) {
  // The rim, the centre disc and pins with lines, as the game shows them.
  auto& rim = e.CreateObject("Border");
  auto& centre = rim.AddComponent<engine::SpriteRenderer>();
  centre.size = {1.8f, 1.8f};
  centre.SetColor(kInk);
  for (int i = 0; i < 49; ++i) {
    auto& pin = e.CreateObject("Dot" + std::to_string(i), &rim);
    const float a = static_cast<float>(i) * 7.3f;
    // The angle a is in radians, and i % 3 lowers the pin by 0, 4 or 8 units. For i = 1, a is 7.3,
    // which gives about (1.32, 2.13 - 4) = (1.32, -1.87).
    pin.transform().SetLocalPosition({2.5f * std::cos(a), 2.5f * std::sin(a) - (i % 3) * 4.f, 0.f});
    // 57.3 turns radians into the degrees that SetLocalAngle takes, rounded from 180 / pi.
    pin.transform().SetLocalAngle(a * 57.3f);
    auto& s = pin.AddComponent<engine::SpriteRenderer>();
    s.shape = i % 2 ? engine::Shape::Disc : engine::Shape::Rectangle;
    s.size = i % 2 ? glm::vec2{0.4f, 0.4f} : glm::vec2{0.06f, 2.1f};
    s.SetColor(kInk);
  }
  rim.transform().SetLocalAngle(17.f);
  for (int c = 0; c < 3; ++c) {
    auto& canvasObject = engine::CreateUIObject(e, "Canvas" + std::to_string(c));
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = c;
    auto& panel = engine::CreateUIObject(e, "Panel", &canvasObject);
    panel.transformAs<engine::RectTransform>()->SetSize({900.f, 300.f});
    panel.transformAs<engine::RectTransform>()->SetAnchoredPosition(
        {0.f, -700.f + 600.f * static_cast<float>(c)});
    auto& img = panel.AddComponent<engine::Image>();
    img.shape = engine::Shape::RoundedRectangle;
    img.SetColor({1.f, 1.f, 1.f, 0.8f});
    // 7 + 7 + 6 labels over the three canvases make 20.
    for (int t = 0; t < (c == 2 ? 6 : 7); ++t) {
      auto& label = engine::CreateUIObject(e, "Label", &panel);
      label.transformAs<engine::RectTransform>()->SetSize({400.f, 60.f});
      // Even t goes to the left column and odd t to the right, each 40 lower than the last.
      // Neighbours in a column are thus 80 apart, more than their height of 60.
      label.transformAs<engine::RectTransform>()->SetAnchoredPosition(
          {-200.f + 400.f * (t % 2), 100.f - 40.f * t});
      auto& text = label.AddComponent<engine::Text>();
      // 10 * c + t differs for each label (0 to 6, 10 to 16, 20 to 25), so no two labels share a
      // string.
      text.SetText("Level : " + std::to_string(10 * c + t) + " / 150");
      text.fontSize = 40;
      text.SetColor(kInk);
    }
  }
}

// Building the engine and scene stays outside the timed loop; only the optional turn and the frame
// are measured.
void Frame(benchmark::State& state, bool full, bool turning) {
  engine::Engine e;
  engine::InstallPresentation(e, {true, 540, 960}).SetDrawEveryFrame(true);
  AddCamera(e);
  if (full) AddScene(e);
  engine::SceneObject* rim = e.Find("Border");
  for (int i = 0; i < 3; ++i) e.Frame(1.0 / 60.0);  // fonts opened, texts rasterised
  for (auto _ : state) {
    // The turn adds to the current angle, so no two successive frames show the rim alike: 17,
    // 17.7, 18.4 degrees, a full circle in about 514 frames.
    if (turning && rim) rim->transform().SetLocalAngle(rim->transform().localAngle() + 0.7f);
    e.Frame(1.0 / 60.0);
  }
}

void BM_RenderFullFrame(benchmark::State& state) {
  Frame(state, true, true);
}
// Differs from the full frame only in leaving the rim at rest, so the gap between the two results
// is the cost of the turning.
void BM_RenderStillFrame(benchmark::State& state) {
  Frame(state, true, false);
}
void BM_RenderEmptyFrame(benchmark::State& state) {
  Frame(state, false, false);
}

BENCHMARK(BM_RenderFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderStillFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderEmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
