/*
 * Drives one source for music and one for effects; the sound switch gates only the audible
 * effects, while music, pausing and resuming go ahead regardless.
 */
#include "audio/sound_manager.h"

#include "base/game_session.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"

namespace Quorvel::ABC {

void SoundManager::PreparePoolSounds() {
  fx->PlayOneShot(beepFX, 0.f);
  fx->PlayOneShot(failFX, 0.f);
  fx->PlayOneShot(successFX, 0.f);
}

void SoundManager::PlayMusic(const engine::ClipHandle& a) {
  if (music && music->clip()) music->Stop();
  music->set_clip(a);
  music->Play();
}

void SoundManager::playFX(const engine::ClipHandle& a) {
  // Read from the preferences on every call, so a changed switch counts from the next effect on.
  if (engine().prefs().GetInt(PrefKeys::kSoundOn, PrefKeys::kSoundOnDefault) == 0) return;
  if (fx && fx->clip()) fx->Stop();
  fx->PlayOneShot(a, 1.f);
}

void SoundManager::MuteAllMusic() {
  music->Pause();
  fx->Pause();
}

void SoundManager::UnmuteAllMusic() {
  music->Play();
  fx->Play();
}

}  // namespace Quorvel::ABC
