#pragma once

#include "core/scene_helper.h"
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

/// Keeps the first music object alive across scene loads; every later one removes itself.
class MusicPlayer : public engine::Component {
 protected:
  void OnCreate() override;

 private:
  /// The kept MusicPlayer of `engine`'s game, or nothing: one per running game (the engine's
  /// GameSession holds it), a handle, so it tests false once its engine has destroyed it.
  static engine::Ref<MusicPlayer> instance(engine::Engine& engine);
};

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
