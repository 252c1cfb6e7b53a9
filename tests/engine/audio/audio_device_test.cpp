#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

// The playing answers of a run with a few sounds, and whether a device was open at its end.
std::pair<std::string, bool> PlayScript(bool headless) {
  Engine e;
  e.headless = headless;
  AudioMixer& mixer = InstallAudio(e);
  auto& fx = e.CreateObject("fx").AddComponent<AudioSource>();
  auto& music = e.CreateObject("music").AddComponent<AudioSource>();
  music.set_clip(AudioClips::Music());
  music.loop = true;
  music.Play();
  std::string answers;
  for (int i = 0; i < 90; ++i) {
    if (i % 20 == 0) fx.PlayOneShot(i % 40 ? AudioClips::Beep() : AudioClips::Success());
    e.Frame(1.0 / 60);
    answers += fx.isPlaying() ? '1' : '0';
    answers += music.isPlaying() ? '1' : '0';
  }
  return {answers, mixer.deviceOpen()};
}

TEST(AudioDeviceTest, WindowedRunMixesToTheDeviceWithTheHeadlessAnswers) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  const auto [windowed, opened] = PlayScript(false);
  if (!opened) GTEST_SKIP() << "no audio device on this machine";
  const auto [headless, headlessOpened] = PlayScript(true);
  EXPECT_FALSE(headlessOpened);
  EXPECT_EQ(windowed, headless);
}

}  // namespace
}  // namespace engine
