#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

namespace engine {

class AudioSource;

/// Advances every playing AudioSource with the engine clock and, in a windowed run, mixes
/// them to the SDL audio device. Owned by the Engine (see InstallAudio).
///
/// Positions advance in the Advance phase by the frame's unscaled delta, whether a device is
/// open or not, so what a source reports never depends on the machine. When the engine is not
/// headless the device is opened on the first frame (mono float at kOutputRate; SDL converts
/// to the hardware) and each frame queues exactly the samples of that frame's delta, mixed on
/// the main thread: no audio callback, no lock. A device that fails to open is logged once and
/// the game goes on silent. Headless, nothing is opened. In a web page whose browser has an
/// AudioWorklet the samples go there instead of to SDL's device (worklet_output.h), with a
/// longer lead, since a page's frames come less evenly.

class AudioMixer : public EngineSystem, public Object {
 public:
  static constexpr int kOutputRate = 44100;
  /// Silence queued ahead of the first frame's sound, and again after an underrun, so that
  /// uneven frames do not starve the device.
  static constexpr double kLeadSeconds = 0.05;
  static constexpr double kWorkletLeadSeconds = 0.1;
  /// More than this queued (the game fell behind the device) and the frame's sound is dropped.
  static constexpr double kMaxQueuedSeconds = 0.25;

  AudioMixer() = default;
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  void Advance(Engine& engine) override;

  /// Adds the sound of every source, from its current position, into `out` (kOutputRate
  /// samples a second), then limits it to [-1, 1]. Voices started in `frame` add nothing.
  void MixInto(std::span<float> out, std::int64_t frame) const;

  bool deviceOpen() const { return device_ != 0 || worklet_; }
  std::size_t sourceCount() const { return sources_.size(); }

 private:
  friend class AudioSource;
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void OpenDevice();
  /// SDL's device (the desktop, and a page without an AudioWorklet).
  void OpenSdlDevice();
  void QueueFrame(double seconds, std::int64_t frame);

  std::vector<AudioSource*> sources_;  // registered while they may play; they unregister
  std::uint32_t device_ = 0;
  bool deviceTried_ = false;
  bool subsystemStarted_ = false;
  bool worklet_ = false;         // the page's AudioWorklet plays the sound
  double clock_ = 0;             // seconds of sound due since the device opened
  std::int64_t samplesDue_ = 0;  // samples produced (queued or dropped) since then
  std::vector<float> buffer_;
};

/// Adds the audio mixer to the engine (once; later calls return the same one).
AudioMixer& InstallAudio(Engine& engine);

}  // namespace engine
