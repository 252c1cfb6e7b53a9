#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/worklet_output.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/os/quiet_stderr.h"

namespace engine {

AudioMixer::~AudioMixer() {
  // Sources that outlive the mixer see a dead handle and leave it alone.
  MarkDead();
  if (worklet_) worklet::Close();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::Add(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void AudioMixer::Remove(AudioSource& source) {
  std::erase(sources_, &source);
}

void AudioMixer::OpenDevice() {
  deviceTried_ = true;
  if (worklet::Open(kOutputRate)) {  // only in a page whose browser has one
    worklet_ = true;
    Log::Info("sound: through the browser's AudioWorklet");
    return;
  }
  OpenSdlDevice();
}

void AudioMixer::OpenSdlDevice() {
  std::string failure;
  {
    // The sound libraries behind SDL print their own complaints when there is no device; the
    // one line below, written once they are done, says all the player needs.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = fmt::format("SDL audio does not start ({})", SDL_GetError());
    } else {
      subsystemStarted_ = true;
      SDL_AudioSpec want{};
      want.freq = kOutputRate;
      want.format = AUDIO_F32SYS;
      want.channels = 1;
      want.samples = 1024;
      SDL_AudioSpec have{};
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (device_ == 0) {
        failure = fmt::format("the audio device cannot be opened ({})", SDL_GetError());
        // Stopped here, still quiet: the sound driver's device watch runs on a thread of its
        // own and would go on complaining for the rest of the run.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
      }
    }
  }
  if (!failure.empty()) {
    Log::Info("no sound: {}; the game runs silent", failure);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

void AudioMixer::QueueFrame(double seconds, std::int64_t frame) {
  clock_ += seconds;
  const auto due = static_cast<std::int64_t>(std::floor(clock_ * kOutputRate));
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(due - samplesDue_, 0));
  samplesDue_ = due;
  const std::size_t bytesPerSecond = kOutputRate * sizeof(float);
  const double queued = worklet_
                            ? worklet::QueuedSeconds()
                            : static_cast<double>(SDL_GetQueuedAudioSize(device_)) / bytesPerSecond;
  if (queued > kMaxQueuedSeconds) return;
  buffer_.assign(count, 0.f);
  if (queued <= 0)
    buffer_.insert(buffer_.begin(),
                   std::size_t((worklet_ ? kWorkletLeadSeconds : kLeadSeconds) * kOutputRate), 0.f);
  const std::size_t lead = buffer_.size() - count;
  MixInto(std::span<float>(buffer_).subspan(lead), frame);
  if (worklet_) {
    if (!buffer_.empty()) worklet::Queue(buffer_.data(), buffer_.size());
    return;
  }
  if (!buffer_.empty() &&
      SDL_QueueAudio(device_, buffer_.data(),
                     static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0) {
    Log::Warn("audio off: the device refused sound ({})", SDL_GetError());
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

void AudioMixer::MixInto(std::span<float> out, std::int64_t frame) const {
  for (const AudioSource* s : sources_)
    if (s->alive()) s->MixInto(out, kOutputRate, frame);
  for (float& v : out) v = std::clamp(v, -1.f, 1.f);
}

void AudioMixer::Advance(Engine& engine) {
  const double dt = engine.time().unscaledDeltaTime;
  const std::int64_t frame = engine.time().frameCount;
  if (!engine.headless && !deviceTried_) OpenDevice();
  if (worklet_ && worklet::Failed()) {
    worklet_ = false;
    worklet::Close();
    OpenSdlDevice();
  }
  if (device_ != 0 || worklet_) QueueFrame(dt, frame);
  // A destroyed source (its object goes at the end of this step) is silent from the call on.
  for (AudioSource* s : sources_)
    if (s->alive()) s->Advance(dt, frame);
}

AudioMixer& InstallAudio(Engine& engine) {
  if (AudioMixer* m = engine.GetSystem<AudioMixer>()) return *m;
  return engine.AddSystem(std::make_unique<AudioMixer>());
}

}  // namespace engine
