/*
 * Checks that the component gives the palette's background colour to the camera on its own object,
 * once, in the first frame stepped.
 */
#include "play/set_camera_color.h"

#include <gtest/gtest.h>

#include "base/constant.h"
#include "engine/render/camera.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

using SetCameraColorTest = vorlix_test::EngineFixture;

TEST_F(SetCameraColorTest, PaintsItsOwnCameraOnceWhenFirstUpdated) {
  Constant& palette = engine.CreateObject("Constant").AddComponent<Constant>();
  palette.BackgroundColor = {0.933f, 0.945f, 0.957f, 1.f};
  engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  // This camera's object has no SetCameraColor, so its unchanged colour shows that the paint does
  // not reach other cameras in the scene.
  engine::Camera& other = engine.CreateObject("Other Camera").AddComponent<engine::Camera>();
  const glm::vec4 otherBefore = other.backgroundColor();
  cameraObject.AddComponent<SetCameraColor>();

  Step();
  EXPECT_EQ(camera.backgroundColor(), palette.BackgroundColor);
  EXPECT_EQ(other.backgroundColor(), otherBefore);

  // Only the first update: later changes of the camera are left alone.
  camera.SetBackgroundColor({1.f, 0.f, 0.f, 1.f});
  // Three more frames would let a repeated paint overwrite the red.
  Step(3);
  EXPECT_EQ(camera.backgroundColor(), glm::vec4(1.f, 0.f, 0.f, 1.f));
}

}  // namespace
}  // namespace Quorvel::ABC
