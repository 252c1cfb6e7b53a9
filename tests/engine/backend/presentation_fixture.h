#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"

namespace engine::testing {

inline constexpr glm::vec4 kBackground{0xEE / 255.f, 0xF1 / 255.f, 0xF4 / 255.f, 1.f};
inline constexpr glm::vec4 kInk{0x1E / 255.f, 0x26 / 255.f, 0x30 / 255.f, 1.f};

/// A headless engine with the presentation installed (540x960 unless told), a main camera
/// with the light background, and helpers that build UI in the 1080x1920 reference layout.
class PresentationFixture : public ::testing::Test {
 protected:
  explicit PresentationFixture(int width = 540, int height = 960)
      : presentation(InstallPresentation(engine, {true, width, height})) {
    SceneObject& cam = engine.CreateObject("Main Camera");
    cam.transform().SetPosition({0.f, 0.f, -10.f});
    camera = &cam.AddComponent<Camera>();
    camera->orthographicSize = 20.f;
    camera->SetBackgroundColor(kBackground);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60.0);
  }

  Canvas& NewCanvas(std::string name, int sortingOrder = 0) {
    SceneObject& o = engine::CreateUIObject(engine, std::move(name));
    auto& c = o.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
  }

  /// A rectangle image centred at `centre` (reference units from the bottom left) of `size`.
  Image& NewImage(std::string name, SceneObject& parent, glm::vec2 centre, glm::vec2 size,
                  glm::vec4 color) {
    SceneObject& o = engine::CreateUIObject(engine, std::move(name), &parent);
    auto* rt = o.transformAs<engine::RectTransform>();
    rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    auto& img = o.AddComponent<Image>();
    img.SetColor(color);
    return img;
  }

  /// Game pixels of a reference-layout point at 540x960 (half the reference).
  static glm::vec2 Px(glm::vec2 reference) { return reference * 0.5f; }

  Engine engine;
  PresentationSystem& presentation;
  Camera* camera = nullptr;
};

}  // namespace engine::testing
