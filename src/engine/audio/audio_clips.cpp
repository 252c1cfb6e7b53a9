#include "engine/audio/audio_clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::AudioClips {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double MidiToHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Note {
  double start;     // seconds into the clip
  double duration;  // seconds, release included
  double hz;
  double amplitude;
  double attack;            // seconds of linear rise
  double decay;             // time constant of the exponential fall after the attack; 0: none
  double glide = 0;         // octaves per second of pitch fall
  double brightness = 0.3;  // weight of the second harmonic; the third gets a third of it
  double release = 0.012;   // seconds of linear fall to zero at the end
};

// Adds one note. Its envelope rises from zero and falls back to zero within its duration, so
// notes never click at their edges, whatever else is sounding.
//
// The tone is a rotating phasor (cos, sin of the phase) rather than a sine per sample, and the
// exponential decay and the glide are running products: the clips are made at start-up, and
// this keeps that to a few milliseconds.
void AddNote(std::vector<float>& out, const Note& n) {
  const auto first = static_cast<std::size_t>(n.start * kSampleRate);
  const auto count = static_cast<std::size_t>(n.duration * kSampleRate);
  const double dt = 1.0 / kSampleRate;
  const double decayStep = n.decay > 0 ? std::exp(-dt / n.decay) : 1.0;
  const double glideStep = std::pow(2.0, -n.glide * dt);
  double decay = 1.0;  // exp(-(t - attack) / decay) once past the attack
  double hz = n.hz;    // hz * 2^(-glide t)
  double c = 1.0, s = 0.0;
  double stepC = std::cos(kTwoPi * hz * dt), stepS = std::sin(kTwoPi * hz * dt);
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) * dt;
    if (n.glide != 0) {
      stepC = std::cos(kTwoPi * hz * dt);
      stepS = std::sin(kTwoPi * hz * dt);
      hz *= glideStep;
    }
    const double nc = c * stepC - s * stepS;
    s = s * stepC + c * stepS;
    c = nc;
    if ((i & 1023) == 1023) {  // rounding would slowly change the phasor's length
      const double len = std::sqrt(c * c + s * s);
      c /= len;
      s /= len;
    }
    double env = n.attack > 0 ? std::min(1.0, t / n.attack) : 1.0;
    if (n.decay > 0 && t > n.attack) {
      env *= decay;
      decay *= decayStep;
    }
    env *= std::clamp((n.duration - t) / n.release, 0.0, 1.0);
    // sin 2x = 2 sin x cos x; sin 3x = sin x (3 - 4 sin^2 x).
    const double wave = s + n.brightness * (2 * s * c) + n.brightness / 3 * (s * (3 - 4 * s * s));
    out[first + i] += static_cast<float>(n.amplitude * env * wave);
  }
}

std::size_t SamplesOf(double seconds) {
  return static_cast<std::size_t>(seconds * kSampleRate);
}

std::vector<float> Silence(double seconds) {
  return std::vector<float>(SamplesOf(seconds), 0.f);
}

// Scales the samples so that the loudest is `peak`: every clip sits at a known level.
std::vector<float> Finish(std::vector<float> samples, float peak) {
  float max = 0;
  for (float s : samples) max = std::max(max, std::abs(s));
  if (max > 0)
    for (float& s : samples) s *= peak / max;
  return samples;
}

// A clip of `seconds` whose samples `make` synthesises when they are first needed.
ClipHandle Lazy(const char* name, double seconds, std::vector<float> (*make)()) {
  return std::make_shared<const AudioClip>(name, kSampleRate, SamplesOf(seconds), make);
}

constexpr double kBeepSeconds = 0.12;
std::vector<float> BeepSamples() {
  auto out = Silence(kBeepSeconds);
  AddNote(out, {0, 0.12, MidiToHz(81), 1, 0.004, 0.045});
  return Finish(std::move(out), 0.45f);
}

constexpr double kClickSeconds = 0.04;
std::vector<float> ClickSamples() {
  auto out = Silence(kClickSeconds);
  AddNote(out, {0, 0.04, 1800, 1, 0.001, 0.008, 0, 0});
  return Finish(std::move(out), 0.35f);
}

constexpr double kFailSeconds = 0.55;
std::vector<float> FailSamples() {
  auto out = Silence(kFailSeconds);
  AddNote(out, {0, 0.2, MidiToHz(64), 1, 0.006, 0.09, 0, 0.15});
  AddNote(out, {0.16, 0.39, MidiToHz(59), 1, 0.006, 0.16, 0.35, 0.15});
  return Finish(std::move(out), 0.5f);
}

constexpr double kSuccessSeconds = 0.75;
std::vector<float> SuccessSamples() {
  auto out = Silence(kSuccessSeconds);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) AddNote(out, {0.09 * i, 0.48, MidiToHz(notes[i]), 1, 0.005, 0.14});
  return Finish(std::move(out), 0.5f);
}

constexpr double kBar = 2.0;  // four beats at 120 per minute
constexpr double kMusicSeconds = 4 * kBar;
std::vector<float> MusicSamples() {
  constexpr double kEighth = 0.25;
  auto out = Silence(kMusicSeconds);
  // C, G, A minor, F; each chord's pad rises and falls within its bar, so the phrase starts
  // and ends at silence and the loop has no seam.
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  const int roots[4] = {48, 43, 45, 41};
  // Melody, eighth notes; 0 is a rest.
  const int melody[4][8] = {{76, 0, 79, 76, 72, 0, 74, 76},
                            {74, 0, 71, 74, 79, 0, 74, 71},
                            {72, 0, 76, 72, 69, 0, 72, 76},
                            {77, 0, 76, 72, 74, 0, 72, 0}};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * kBar;
    for (int tone : chords[bar])
      AddNote(out, {at, kBar, MidiToHz(tone), 0.05, 0.6, 1.2, 0, 0.1, 0.4});
    AddNote(out, {at, kBar, MidiToHz(roots[bar]), 0.09, 0.05, 0.9, 0, 0.2, 0.3});
    for (int e = 0; e < 8; ++e)
      if (melody[bar][e])
        AddNote(out, {at + e * kEighth, kEighth * 1.6, MidiToHz(melody[bar][e]), 0.11, 0.005, 0.14,
                      0, 0.25});
  }
  return Finish(std::move(out), 0.35f);
}

}  // namespace

ClipHandle Beep() {
  static const ClipHandle clip = Lazy("beep", kBeepSeconds, BeepSamples);
  return clip;
}
ClipHandle Fail() {
  static const ClipHandle clip = Lazy("fail", kFailSeconds, FailSamples);
  return clip;
}
ClipHandle Success() {
  static const ClipHandle clip = Lazy("success", kSuccessSeconds, SuccessSamples);
  return clip;
}
ClipHandle Click() {
  static const ClipHandle clip = Lazy("click", kClickSeconds, ClickSamples);
  return clip;
}
ClipHandle Music() {
  static const ClipHandle clip = Lazy("music", kMusicSeconds, MusicSamples);
  return clip;
}

}  // namespace engine::AudioClips
