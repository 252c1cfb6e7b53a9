#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_engine.h"

namespace engine::testing {

/// A real engine with the tween engine added, stepped frame by frame. Quarter-second frames
/// keep the arithmetic exact; 1/60 s frames are what the game runs at.
class TweenFixture : public ::testing::Test {
 protected:
  static constexpr double kQuarter = 0.25;
  static constexpr double kFrame60 = 1.0 / 60.0;

  TweenFixture() : tweens(engine.AddSystem(std::make_unique<TweenEngine>())) {}

  void Step(int frames = 1, double dt = kQuarter) {
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
  Transform& NewTransform(std::string name = "object") {
    return engine.CreateObject(std::move(name)).transform();
  }

  Engine engine;
  TweenEngine& tweens;
};

/// Stand-ins for the presentation classes that tweens colour and fade.
class FakeCamera : public Component {
 public:
  glm::vec4 backgroundColor() const { return color_; }
  void SetBackgroundColor(glm::vec4 c) { color_ = c; }

 private:
  glm::vec4 color_{0.f, 0.f, 0.f, 1.f};
};

class FakeSprite : public Component {
 public:
  glm::vec4 color() const { return color_; }
  void SetColor(glm::vec4 c) { color_ = c; }

 private:
  glm::vec4 color_{1.f};
};

class FakeCanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }

 private:
  float alpha_ = 1.f;
};

}  // namespace engine::testing
