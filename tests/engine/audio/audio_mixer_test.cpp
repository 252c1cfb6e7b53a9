/*
 * Plays sources without an audio device and renders the mix into a plain buffer, whose samples are
 * compared with the expected levels. Constant clips make the level independent of the playing
 * position; a ramp is used where the position itself is under test. The frame number passed to the
 * mixer decides which sounds are due, so a sound just started is heard once a frame has run, or
 * when the next frame's number is asked for.
 */
#include "engine/audio/audio_mixer.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

ClipHandle Constant(double seconds, float value) {
  const auto n = static_cast<std::size_t>(seconds * AudioMixer::kOutputRate);
  return std::make_shared<const AudioClip>("constant", AudioMixer::kOutputRate,
                                           std::vector<float>(n, value));
}

// What the device would hear: the mix of the sources from their current positions.
class AudioMixerTest : public ::testing::Test {
 protected:
  AudioMixerTest() : mixer(InstallAudio(engine)) {
    a = &engine.CreateObject("a").AddComponent<AudioSource>();
    b = &engine.CreateObject("b").AddComponent<AudioSource>();
  }
  std::vector<float> Mix(std::size_t n = 64) {
    std::vector<float> out(n, 0.f);
    mixer.MixInto(out, engine.time().frameCount);
    return out;
  }

  // Must stay declared before `mixer`: members are built in declaration order, and the mixer is
  // installed into this engine.
  Engine engine;
  AudioMixer& mixer;
  AudioSource* a = nullptr;
  AudioSource* b = nullptr;
};

// Headless, sounds only count time: nothing is synthesised. A run that mixes gets the
// samples made beside it and hears silence until they are there, never waiting for them.
TEST_F(AudioMixerTest, LazyClipsAreMadeOnlyForARunThatMixes) {
  std::atomic<int> made{0};
  auto clip = std::make_shared<const AudioClip>(
      "lazy", AudioMixer::kOutputRate, AudioMixer::kOutputRate, [&made] {
        ++made;
        return std::vector<float>(AudioMixer::kOutputRate, 0.25f);
      });
  a->set_clip(clip);
  a->Play();
  for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(made, 0);
  const float first = Mix()[0];
  // Both answers are right, because the thread making the samples may or may not be done by this
  // first mix.
  EXPECT_TRUE(first == 0.f || first == 0.25f);
  while (!clip->ready()) std::this_thread::yield();
  // The 30 frames took half a second of the one-second clip, so there is still sound at this
  // position.
  EXPECT_FLOAT_EQ(Mix()[0], 0.25f);
  EXPECT_EQ(made, 1);
}

TEST_F(AudioMixerTest, InstallingTwiceGivesTheSameMixer) {
  EXPECT_EQ(&InstallAudio(engine), &mixer);
}

TEST_F(AudioMixerTest, SoundStartsInTheFrameAfterThePlayCall) {
  a->PlayOneShot(Constant(1, 0.5f));
  EXPECT_FLOAT_EQ(Mix()[0], 0.f) << "this frame's sound was already due before the call";
  engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(Mix()[0], 0.5f);
}

TEST_F(AudioMixerTest, VolumeScalesPausedIsSilentAndSourcesAdd) {
  struct Case {
    const char* name;
    float volumeA, scaleA;
    bool pauseA;
    bool playB;
    float expected;
  };
  // Each level is 0.4 times the volume and the scale, plus 0.3 when the second source plays. In
  // the last row a volume of 3 counts as 1, giving 0.4.
  const Case cases[] = {
      {"full", 1, 1, false, false, 0.4f},
      {"source volume", 0.5f, 1, false, false, 0.2f},
      {"one-shot scale", 1, 0.25f, false, false, 0.1f},
      {"silent one-shot", 1, 0, false, false, 0.f},
      {"paused", 1, 1, true, false, 0.f},
      {"two sources add", 1, 1, false, true, 0.7f},
      {"volume above 1 is 1", 3, 1, false, false, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one-second sounds outlast the single frame of a case and would otherwise add to the next
    // one.
    a->Stop();
    b->Stop();
    a->volume = c.volumeA;
    a->PlayOneShot(Constant(1, 0.4f), c.scaleA);
    if (c.pauseA) a->Pause();
    if (c.playB) b->PlayOneShot(Constant(1, 0.3f));
    engine.Frame(1.0 / 60);
    EXPECT_NEAR(Mix()[10], c.expected, 1e-6);
  }
}

TEST_F(AudioMixerTest, LoudMixIsLimited) {
  a->PlayOneShot(Constant(1, 0.9f));
  b->PlayOneShot(Constant(1, 0.9f));
  engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(Mix()[0], 1.f);
}

TEST_F(AudioMixerTest, EndOfAOneShotIsSilenceAndALoopWrapsToItsStart) {
  // Every sample differs, so a value tells its position. The top is 100 / 250 = 0.4, and two of
  // them give 0.8, still below the limit of 1.
  std::vector<float> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = (i + 1) / 250.f;
  auto clip = std::make_shared<const AudioClip>("ramp", AudioMixer::kOutputRate, ramp);
  engine.Frame(1.0 / 60);
  a->PlayOneShot(clip);
  b->set_clip(clip);
  b->loop = true;
  b->Play();
  // What the next frame mixes before it advances the positions: both from their start.
  std::vector<float> out(150, 0.f);
  mixer.MixInto(out, engine.time().frameCount + 1);
  EXPECT_NEAR(out[0], 2 * ramp[0], 1e-6);
  EXPECT_NEAR(out[99], 2 * ramp[99], 1e-6);
  EXPECT_NEAR(out[100], ramp[0], 1e-6) << "the one-shot is over, the loop starts again";
  EXPECT_NEAR(out[149], ramp[49], 1e-6);
}

}  // namespace
}  // namespace engine
