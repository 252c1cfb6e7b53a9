#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Immutable mono PCM sound: float samples in [-1, 1] at a fixed sample rate. Shared by the
/// sources that play it (`ClipHandle`), so a clip lives as long as anything can still play it.
class AudioClip {
 public:
  /// A sample rate below 1 is taken as 1, so that the length is always defined.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t sampleCount() const { return samples_.size(); }
  std::span<const float> samples() const { return samples_; }
  /// Length in seconds.
  double length() const { return length_; }

  /// The waveform at `seconds` from the start, interpolated linearly between samples; 0
  /// outside the clip. With `wrap` the last sample leads back into the first (a loop).
  float SampleAt(double seconds, bool wrap = false) const;

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
  double length_;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace engine
