#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(sampleRate, 1)),
      samples_(std::move(samples)),
      length_(static_cast<double>(samples_.size()) / sampleRate_) {}

float AudioClip::SampleAt(double seconds, bool wrap) const {
  if (!(seconds >= 0) || samples_.empty()) return 0.f;
  const double at = seconds * sampleRate_;
  const double whole = std::floor(at);
  if (whole >= static_cast<double>(samples_.size())) return 0.f;
  const auto i = static_cast<std::size_t>(whole);
  const float frac = static_cast<float>(at - whole);
  const float next = i + 1 < samples_.size() ? samples_[i + 1] : (wrap ? samples_[0] : 0.f);
  return samples_[i] + (next - samples_[i]) * frac;
}

}  // namespace engine
