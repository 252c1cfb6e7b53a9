/*
 * Plays the object's source on enable, polls it once a frame until it stops, then deactivates the
 * object.
 */
#include "audio/desactivate_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"

namespace Quorvel::ABC {

void DesactivateSound::OnCreate() {
  aSource = GetComponent<engine::AudioSource>();
}

void DesactivateSound::OnEnable() {
  aSource->Play();
  StartRoutine(DesatcivateWhenFinishPlaying());
}

engine::Routine DesactivateSound::DesatcivateWhenFinishPlaying() {
  // At least one frame passes before the first test, so the object is never switched off inside
  // its own enable call.
  co_await engine::NextFrame{};
  while (aSource && aSource->isPlaying()) co_await engine::NextFrame{};
  object().SetActive(false);
}

}  // namespace Quorvel::ABC
