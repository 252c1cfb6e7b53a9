/*
 * Holds a sound whose samples either arrive with the constructor or are synthesised once on
 * demand. Make fills the vector under a once flag and then publishes it through an atomic flag.
 * Prepare runs Make on a worker ahead of need; samples and SampleAt run it on the calling thread,
 * or wait there for a run in progress.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(sampleRate, 1)),
      count_(samples.size()),
      length_(static_cast<double>(count_) / sampleRate_),
      samples_(std::move(samples)) {
  // Spends the once flag, so a later Make cannot replace the given samples with silence.
  std::call_once(made_, [] {});
  ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Maker make)
    : name_(std::move(name)),
      sampleRate_(std::max(sampleRate, 1)),
      count_(sampleCount),
      length_(static_cast<double>(count_) / sampleRate_),
      make_(std::move(make)) {}

AudioClip::~AudioClip() {
  // The worker uses this object's members, so it must finish first; Make never takes workerMutex_,
  // so joining under the lock cannot deadlock.
  std::lock_guard lock(workerMutex_);
  if (worker_.joinable()) worker_.join();
}

void AudioClip::Make() const {
  std::call_once(made_, [this] {
    std::vector<float> s = make_ ? make_() : std::vector<float>{};
    s.resize(count_, 0.f);
    samples_ = std::move(s);
    // Set last: a thread that sees true through ready() also sees the filled vector.
    ready_.store(true, std::memory_order_release);
  });
}

std::span<const float> AudioClip::samples() const {
  if (!ready()) Make();
  return samples_;
}

namespace {

// Cleared when a thread could not be started: the platform has none (a page served without
// the headers they need), and each later clip is made on the caller's thread at once rather
// than failing again.
std::atomic<bool> g_threadsWork {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  false
#else
  true
#endif
};

}  // namespace

void AudioClip::Prepare() const {
  if (ready()) return;
  if (g_threadsWork.load(std::memory_order_relaxed)) {
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable()) return;
    try {
      worker_ = std::thread([this] { Make(); });
      return;
    } catch (const std::system_error&) {
      g_threadsWork.store(false, std::memory_order_relaxed);
    }
  }
  Make();
}

float AudioClip::SampleAt(double seconds, bool wrap) const {
  if (!(seconds >= 0) || count_ == 0) return 0.f;
  const double at = seconds * sampleRate_;
  const double whole = std::floor(at);
  if (whole >= static_cast<double>(count_)) return 0.f;
  const std::span<const float> s = samples();
  const auto i = static_cast<std::size_t>(whole);
  const float frac = static_cast<float>(at - whole);
  // At 2 samples a second, 1.75 s into a clip of 4 gives 3.5: halfway from s[3] to s[0] with wrap,
  // or to 0 without.
  const float next = i + 1 < s.size() ? s[i + 1] : (wrap ? s[0] : 0.f);
  return s[i] + (next - s[i]) * frac;
}

}  // namespace engine
