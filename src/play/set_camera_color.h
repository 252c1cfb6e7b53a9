#pragma once

#include "base/scene_helper.h"

namespace Quorvel::ABC {

/// Gives the camera on its own object the palette's background colour, once, when it is first
/// updated (the level set-up sets it again for every level). It belongs on the camera's object.
class SetCameraColor : public SceneHelper {
 protected:
  void OnStart() override;
};

}  // namespace Quorvel::ABC
