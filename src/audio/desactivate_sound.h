#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}

namespace Quorvel::ABC {

/// Turns its object into a one-shot sound: enabling plays its source, and the object
/// deactivates itself once the sound has ended.
class DesactivateSound : public engine::Component {
 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override { StopAllRoutines(); }

 private:
  engine::Routine DesatcivateWhenFinishPlaying();
  engine::Ref<engine::AudioSource> aSource;
};

}  // namespace Quorvel::ABC
