#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/scoped_env.h"
#include "support/stderr_capture.h"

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

// Without a usable device the game says in one line that it runs silent, and the sound
// library's own complaints (here ALSA's, sent to a configuration that does not exist) do not
// reach the terminal. The sounds still report the headless answers.
TEST(AudioDeviceTest, NoDeviceIsOneLineAndTheGameRunsSilent) {
  std::pair<std::string, bool> windowed;
  std::vector<std::string> lines;
  std::string noise;
  {
    vorlix_test::ScopedEnv alsa("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
    noise = vorlix_test::CaptureStderr([&] {
      Log::Capture log;
      windowed = PlayScript(false);
      lines = log.lines();
    });
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }

  EXPECT_FALSE(windowed.second) << "a device opened without a configuration";
  EXPECT_EQ(noise, "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the game runs silent"), std::string::npos) << lines[0];
  EXPECT_EQ(windowed.first, PlayScript(true).first);
}

}  // namespace
}  // namespace engine
