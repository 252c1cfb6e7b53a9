#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// Immutable mono PCM sound: float samples in [-1, 1] at a fixed sample rate. Shared by the
/// sources that play it (`ClipHandle`), so a clip lives as long as anything can still play it.
///
/// A clip may be made lazily: its length is known at once, its samples are synthesised the
/// first time they are needed. A run that only counts time with its sounds (headless) never
/// makes them.
class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;

  /// A sample rate below 1 is taken as 1, so that the length is always defined.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  /// A clip of `sampleCount` samples that `make` synthesises when they are first needed, once,
  /// on the thread that first asks (others asking meanwhile wait for it). What `make` returns
  /// is cut or padded with silence to `sampleCount`.
  AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Maker make);
  /// Waits for a synthesis started by Prepare.
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t sampleCount() const { return count_; }
  /// The samples, made now if they are not yet.
  std::span<const float> samples() const;
  /// Length in seconds.
  double length() const { return length_; }

  /// The samples are there (never waits for them).
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  /// Starts making the samples on a thread of its own, unless they are there or being made.
  /// Where no thread can start (a page without threads), makes them now, on this thread.
  void Prepare() const;

  /// The waveform at `seconds` from the start, interpolated linearly between samples; 0
  /// outside the clip. With `wrap` the last sample leads back into the first (a loop).
  float SampleAt(double seconds, bool wrap = false) const;

 private:
  void Make() const;

  std::string name_;
  int sampleRate_;
  std::size_t count_;
  double length_;
  Maker make_;
  mutable std::vector<float> samples_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> ready_{false};
  mutable std::mutex workerMutex_;
  mutable std::thread worker_;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace engine
