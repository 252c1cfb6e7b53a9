/*
 * Tracks what a source plays as voices, one for the assigned clip and one for each overlapping
 * one-shot, and turns them into samples. Starting a sound registers the source with the mixer,
 * which in a frame first mixes from the current positions, if it has an output, and then advances
 * them. A voice runs out by elapsed time against clip length, whether or not its samples exist
 * yet. Disabling drops the voices and the registration, and the next start registers again.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

AudioSource::~AudioSource() {
  if (mixer_) mixer_->Remove(*this);
}

void AudioSource::set_clip(ClipHandle clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  mainActive_ = false;
}

bool AudioSource::CanPlay(const char* what) {
  // The object's flag, not this component's enable callback: a sibling's OnEnable may play
  // this source before its own OnEnable has run in the same activation.
  if (!alive() || !enabled() || !object().activeInHierarchy()) {
    if (!warned_)
      Log::Warn("AudioSource on '{}': {} refused, the source is disabled or its object inactive",
                object().name(), what);
    warned_ = true;
    return false;
  }
  if (!mixer_) {
    if (AudioMixer* m = engine().GetSystem<AudioMixer>()) {
      // Registration waits for the first accepted start; a set mixer_ means the source is already
      // in the mixer's list.
      mixer_ = m;
      m->Add(*this);
    } else {
      if (!warned_)
        Log::Warn("AudioSource on '{}': {} refused, no audio mixer is installed", object().name(),
                  what);
      warned_ = true;
      return false;
    }
  }
  return true;
}

AudioSource::Voice AudioSource::NewVoice(ClipHandle clip, float gain) const {
  // Only a run that plays to a device needs the samples: their synthesis starts now, beside
  // the game.
  if (!engine().headless) clip->Prepare();
  Voice v;
  v.clip = std::move(clip);
  v.gain = gain;
  v.startFrame = engine().time().frameCount;
  return v;
}

void AudioSource::Play() {
  // A paused one-shot alone is enough here: the call then resumes it and does not start the
  // assigned clip.
  if (isPaused()) {
    UnPause();
    return;
  }
  if (!clip_ || !CanPlay("Play")) return;
  // An empty clip never becomes a voice, which keeps a zero length out of the fmod calls in
  // Advance and MixVoice.
  if (clip_->length() <= 0) {
    mainActive_ = false;
    return;
  }
  main_ = NewVoice(clip_, 1.f);
  mainActive_ = true;
}

void AudioSource::PlayOneShot(ClipHandle clip, float volumeScale) {
  if (!clip) {
    Log::Info("AudioSource on '{}': PlayOneShot without a clip", object().name());
    return;
  }
  if (!CanPlay("PlayOneShot") || clip->length() <= 0) return;
  // A negative scale becomes 0: the voice is silent but still counts as playing until its length
  // has passed.
  oneShots_.push_back(NewVoice(std::move(clip), std::max(volumeScale, 0.f)));
}

void AudioSource::Stop() {
  mainActive_ = false;
  main_.clip.reset();
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (mainActive_) main_.paused = true;
  for (Voice& v : oneShots_) v.paused = true;
}

void AudioSource::UnPause() {
  main_.paused = false;
  for (Voice& v : oneShots_) v.paused = false;
}

bool AudioSource::isPlaying() const {
  if (mainActive_ && !main_.paused) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return !v.paused; });
}

bool AudioSource::isPaused() const {
  if (mainActive_ && main_.paused) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.paused; });
}

double AudioSource::time() const {
  return mainActive_ ? main_.position : 0.0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (mixer_) mixer_->Remove(*this);
  mixer_.reset();
}

void AudioSource::Advance(double seconds, std::int64_t frame) {
  if (mainActive_ && !main_.paused && main_.startFrame != frame) {
    main_.position += seconds;
    const double length = main_.clip->length();
    if (main_.position >= length) {
      if (loop) {
        // Keeps the overshoot so the loop stays in time: at 7.99 s of an 8 s clip, a 0.03 s frame
        // gives 8.02 and then 0.02.
        main_.position = std::fmod(main_.position, length);
      } else {
        mainActive_ = false;
        main_.clip.reset();
      }
    }
  }
  for (Voice& v : oneShots_)
    if (!v.paused && v.startFrame != frame) v.position += seconds;
  std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->length(); });
}

void AudioSource::MixVoice(const Voice& v, bool looping, std::span<float> out, int rate) const {
  const float gain = std::clamp(volume, 0.f, 1.f) * v.gain;
  if (gain <= 0) return;
  const AudioClip& clip = *v.clip;
  // A clip still being synthesised is silent for now rather than holding up the frame.
  if (!clip.ready()) {
    clip.Prepare();
    // The position still moves in Advance, so the sound comes in partway through rather than late.
    return;
  }
  const double length = clip.length();
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each output sample gets its own clip time, so the clip's rate may differ from the output's
    // and a loop may wrap inside one buffer.
    double t = v.position + static_cast<double>(i) / rate;
    if (t >= length) {
      if (!looping) break;
      t = std::fmod(t, length);
    }
    out[i] += gain * clip.SampleAt(t, looping);
  }
}

void AudioSource::MixInto(std::span<float> out, int rate, std::int64_t frame) const {
  if (mainActive_ && !main_.paused && main_.startFrame != frame) MixVoice(main_, loop, out, rate);
  for (const Voice& v : oneShots_)
    if (!v.paused && v.startFrame != frame) MixVoice(v, false, out, rate);
}

}  // namespace engine
