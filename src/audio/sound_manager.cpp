#include "audio/sound_manager.h"

#include "core/game_session.h"
#include "core/pref_keys.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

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

void DesactivateSound::OnCreate() {
  aSource = GetComponent<engine::AudioSource>();
}

void DesactivateSound::OnEnable() {
  aSource->Play();
  StartRoutine(DesatcivateWhenFinishPlaying());
}

engine::Routine DesactivateSound::DesatcivateWhenFinishPlaying() {
  co_await engine::NextFrame{};
  while (aSource && aSource->isPlaying()) co_await engine::NextFrame{};
  object().SetActive(false);
}

}  // namespace Quorvel::ABC

engine::Ref<MusicPlayer> MusicPlayer::instance(engine::Engine& engine) {
  return Quorvel::ABC::GameSession::Of(engine).keptMusic;
}

void MusicPlayer::OnCreate() {
  if (instance(engine())) {
    engine().Destroy(object());
    return;
  }
  Quorvel::ABC::GameSession::Of(engine()).keptMusic = this;
  engine().DontDestroyOnLoad(object());
}
