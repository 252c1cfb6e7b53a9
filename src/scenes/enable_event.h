#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace vorlix {

/// A scene-bindable event raised each time its object is enabled: when the scene loads, after
/// every component of the scene has been created. Scenes bind to it what a screen does as it
/// opens (an animation, a label).
class EnableEvent : public engine::Component {
 public:
  engine::UIEvent<> onEnable;

 protected:
  void OnEnable() override { onEnable.Invoke(); }
};

}  // namespace vorlix
