#include "play/dont_rotate.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

// Turns its object a little every frame in the update, as the rim's turn does.
class Turner : public engine::Component {
 protected:
  void OnUpdate() override { transform().SetLocalAngle(transform().localAngle() + 7.5f); }
};

// Distance of an angle in degrees from upright, either way round.
float OffUpright(float degrees) {
  const float a = std::fmod(std::abs(degrees), 360.f);
  return std::min(a, 360.f - a);
}

using DontRotateTest = vorlix_test::EngineFixture;

TEST_F(DontRotateTest, StaysUprightUnderATurningParentEveryFrame) {
  engine::SceneObject& rim = engine.CreateObject("Rim");
  rim.AddComponent<Turner>();
  engine::SceneObject& pin = engine.CreateObject("Pin", &rim);
  pin.transform().SetLocalPosition({0.f, -2.f, 0.f});
  engine::SceneObject& label = engine.CreateObject("Number", &pin);
  label.transform().SetLocalAngle(20.f);
  label.AddComponent<DontRotate>();

  for (int frame = 0; frame < 100; ++frame) {
    Step();
    ASSERT_LT(OffUpright(label.transform().angle()), 1e-3f) << "frame " << frame;
  }
  // The parents really turned (100 x 7.5 degrees), and the label rides along with them.
  EXPECT_NEAR(OffUpright(pin.transform().angle()), 30.f, 1e-2f);
  EXPECT_NEAR(glm::length(label.transform().position() - glm::vec3(0.f, -2.f, 0.f)),
              2.f * 2.f * std::sin(glm::radians(15.f)), 1e-3f);
}

}  // namespace
}  // namespace Quorvel::ABC
