#include "play/set_camera_color.h"

#include "base/constant.h"
#include "engine/render/camera.h"

namespace Quorvel::ABC {

void SetCameraColor::OnStart() {
  // Both are the scene's wiring: a missing camera or palette stops with a message.
  engine::Ref<engine::Camera> camera = GetComponent<engine::Camera>();
  camera->SetBackgroundColor(constant()->BackgroundColor);
}

}  // namespace Quorvel::ABC
