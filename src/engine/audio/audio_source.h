#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class AudioMixer;

/// Plays sound on its object: one assigned clip (play, pause, stop, loop) and any number of
/// one-shots that overlap it and each other.
///
/// Playback positions advance with the engine's unscaled clock, through the AudioMixer that
/// `InstallAudio` adds: a sound keeps playing while the time scale is 0, like the real-time
/// waits, and a headless run gives the same `isPlaying` answers every time. A sound started
/// in a frame advances from the next frame on, so a clip of length L started at time T reports
/// playing until the first frame whose clock is at T + L or later.
///
/// Disabling the source or deactivating its object stops everything it plays. A clip whose
/// samples are still being synthesised (see AudioClip) plays silent until they are there.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // Scene-set fields.
  float volume = 1.f;        // 0 to 1; applies at once to everything the source plays
  bool loop = false;         // the assigned clip starts again at its end and never ends
  bool playOnAwake = false;  // Play() each time the source becomes enabled

  const ClipHandle& clip() const { return clip_; }
  /// Assigns the clip that Play() starts. Assigning a different clip stops the old one's
  /// playback; one-shots go on.
  void set_clip(ClipHandle clip);

  /// On a paused source: resumes everything paused, from where it was. Otherwise starts the
  /// assigned clip from its beginning (again, if it was playing); without a clip it does
  /// nothing. One-shots are not touched.
  void Play();
  /// Plays `clip` once at `volumeScale` × volume, alongside whatever already plays; the
  /// assigned clip stays as it is.
  void PlayOneShot(ClipHandle clip, float volumeScale = 1.f);
  /// Ends the assigned clip's playback and every one-shot.
  void Stop();
  /// Holds everything that plays at its position until Play() or UnPause().
  void Pause();
  void UnPause();

  /// True while the assigned clip or any one-shot plays (not while paused).
  bool isPlaying() const;
  /// True while something is held by Pause().
  bool isPaused() const;
  /// Position in the assigned clip in seconds; 0 when it is not playing.
  double time() const;
  /// One-shots still sounding, paused or not.
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;

  struct Voice {
    ClipHandle clip;
    double position = 0;  // seconds into the clip
    float gain = 1;       // volume scale of a one-shot; 1 for the assigned clip
    bool paused = false;
    std::int64_t startFrame = 0;  // a voice does not advance in the frame that started it
  };

  // A source plays only when enabled on an active object and a mixer is installed; false
  // (with one log line per source) otherwise.
  bool CanPlay(const char* what);
  Voice NewVoice(ClipHandle clip, float gain) const;
  // Called by the mixer once per frame, with the frame's unscaled delta.
  void Advance(double seconds, std::int64_t frame);
  // Adds this frame's sound, from the current positions, into `out` at `rate` samples a second.
  void MixInto(std::span<float> out, int rate, std::int64_t frame) const;
  void MixVoice(const Voice& v, bool looping, std::span<float> out, int rate) const;

  ClipHandle clip_;
  Voice main_;
  bool mainActive_ = false;
  std::vector<Voice> oneShots_;
  Ref<AudioMixer> mixer_;
  bool warned_ = false;
};

}  // namespace engine
