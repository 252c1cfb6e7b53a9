#pragma once

#include "base/scene_helper.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
}

namespace Quorvel::ABC {

/// The game scene's sound: the three gameplay effects on one effect source, obeying the sound
/// switch ("SOUND_ON", absent reads as on), and music on a music source.
class SoundManager : public SceneHelper {
 public:
  engine::Ref<engine::AudioSource> music;
  engine::Ref<engine::AudioSource> fx;
  engine::ClipHandle musicGame;
  engine::ClipHandle beepFX;
  engine::ClipHandle failFX;
  engine::ClipHandle successFX;

  /// Plays the three effects once, silently, so that they have been through the source.
  void PreparePoolSounds();
  void PlayMusicGame() { PlayMusic(musicGame); }
  void PlaySoundBeep() { playFX(beepFX); }
  void PlaySoundFail() { playFX(failFX); }
  void PlaySoundSuccess() { playFX(successFX); }
  /// Pauses the music, then the effects. Ignores the sound switch.
  void MuteAllMusic();
  /// Plays (resumes) the music, then the effects. Ignores the sound switch.
  void UnmuteAllMusic();

 protected:
  void OnStart() override { PreparePoolSounds(); }

 private:
  void PlayMusic(const engine::ClipHandle& a);
  void playFX(const engine::ClipHandle& a);
};

}  // namespace Quorvel::ABC
