/*
 * Runs a source through simulated frames and checks whether it plays, its position in the assigned
 * clip and how many one-shots remain. The assigned clip can loop and restart, while one-shots
 * overlap it and each other; the source answers that it plays while either kind runs, and a pause
 * holds both. Time comes from the frame lengths passed in, so the tests need no real waiting. A
 * play call is accepted only with a mixer installed in the engine and the source enabled.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

static_assert(!std::is_copy_constructible_v<AudioSource>);

ClipHandle Clip(double seconds, float value = 0.5f) {
  // Rounded rather than truncated, since a product just below a whole number would make the clip
  // one sample short.
  const auto n = static_cast<std::size_t>(std::lround(seconds * AudioMixer::kOutputRate));
  return std::make_shared<const AudioClip>("test", AudioMixer::kOutputRate,
                                           std::vector<float>(n, value));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : mixer(InstallAudio(engine)) {
    SceneObject& o = engine.CreateObject("speaker");
    source = &o.AddComponent<AudioSource>();
  }
  void Frame(double dt = 1.0 / 60) { engine.Frame(dt); }
  void Run(double seconds, double dt = 1.0 / 60) {
    // The small tolerance keeps rounding in the summed frame times from adding a frame: 0.5 s at
    // 1/60 s should be 30 frames.
    for (double t = 0; t < seconds - 1e-9; t += dt) Frame(dt);
  }
  // Frames run until the source falls silent; -1 when it still plays after `limit` frames.
  int FramesUntilSilent(double dt, int limit) {
    for (int n = 1; n <= limit; ++n) {
      Frame(dt);
      if (!source->isPlaying()) return n;
    }
    return -1;
  }

  Engine engine;
  AudioMixer& mixer;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotEndsWithinOneFrameOfItsLength) {
  struct Case {
    double length;
    double dt;
  };
  // Lengths that are whole numbers of frames are mixed with ones that are not. For 0.333 s at 0.05
  // s a frame, only 7 frames pass: 6 give 0.30 s, too early, and 8 give 0.40 s, beyond the allowed
  // 0.383 s.
  const Case cases[] = {{0.1, 1.0 / 60},  {0.25, 1.0 / 60}, {0.5, 1.0 / 30},
                        {1.0, 1.0 / 144}, {0.04, 1.0 / 60}, {0.333, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " dt " << c.dt);
    Frame(c.dt);
    source->PlayOneShot(Clip(c.length));
    ASSERT_TRUE(source->isPlaying()) << "a one-shot plays from the call on";
    const int frames = FramesUntilSilent(c.dt, 1000);
    ASSERT_GT(frames, 0);
    const double heard = frames * c.dt;
    EXPECT_GE(heard, c.length - 1e-6) << "ended early";
    EXPECT_LT(heard, c.length + c.dt + 1e-6) << "ended more than a frame late";
    EXPECT_EQ(source->oneShotCount(), 0);
  }
}

TEST_F(AudioSourceTest, AnswersAreTheSameOnEveryRun) {
  auto trace = [] {
    Engine e;
    InstallAudio(e);
    auto& s = e.CreateObject("speaker").AddComponent<AudioSource>();
    std::string answers;
    s.PlayOneShot(Clip(0.3));
    for (int i = 0; i < 40; ++i) {
      e.Frame(i % 3 == 0 ? 1.0 / 30 : 1.0 / 60);
      answers += s.isPlaying() ? '1' : '0';
    }
    return answers;
  };
  const std::string first = trace();
  EXPECT_EQ(first, trace());
  // The 40 frames add up to 0.9 s against a 0.3 s clip, so both answers must occur. Without this
  // check, two traces that never change would also count as equal.
  EXPECT_NE(first.find('1'), std::string::npos);
  EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(AudioSourceTest, PlaybackFollowsTheRealClockNotTheTimeScale) {
  engine.time().timeScale = 0;
  source->PlayOneShot(Clip(0.2));
  const int frames = FramesUntilSilent(1.0 / 60, 100);
  EXPECT_GT(frames, 0) << "a paused game still hears its sounds end";
  // 0.2 s is 12 frames of 1/60 s; one more is allowed for rounding.
  EXPECT_LE(frames, 13);
}

TEST_F(AudioSourceTest, LoopingClipNeverEndsAndStaysWithinItsLength) {
  source->set_clip(Clip(0.3));
  source->loop = true;
  source->Play();
  for (int i = 0; i < 600; ++i) {
    Frame();
    ASSERT_TRUE(source->isPlaying()) << "frame " << i;
    ASSERT_GE(source->time(), 0);
    ASSERT_LT(source->time(), 0.3);
  }
  // 10 s of 1/60 s frames: 10 mod 0.3 = 0.1 s into the clip.
  EXPECT_NEAR(source->time(), 0.1, 1e-6);
}

TEST_F(AudioSourceTest, ClipWithoutLoopEndsAndPlayStartsItAgain) {
  source->set_clip(Clip(0.2));
  source->Play();
  EXPECT_GT(FramesUntilSilent(1.0 / 60, 100), 0);
  // Reaching the end puts the position back to 0, so the next Play is a fresh start.
  EXPECT_EQ(source->time(), 0);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAPlayingSourceRestartsFromTheBeginning) {
  source->set_clip(Clip(2.0));
  source->Play();
  Run(0.5);
  EXPECT_NEAR(source->time(), 0.5, 1e-6);
  source->Play();
  EXPECT_EQ(source->time(), 0);
  Run(0.25);
  EXPECT_NEAR(source->time(), 0.25, 1e-6);
}

// Both ways of resuming keep the position the pause held.
TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumingGoesOnFromIt) {
  for (bool byPlay : {true, false}) {
    SCOPED_TRACE(byPlay ? "resumed by Play" : "resumed by UnPause");
    source->Stop();
    source->set_clip(Clip(2.0));
    source->Play();
    Run(0.5);
    source->Pause();
    const double held = source->time();
    EXPECT_NEAR(held, 0.5, 1e-6);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    Run(1.0);
    // Compared exactly, because a held position must not move at all during the second of paused
    // frames.
    EXPECT_EQ(source->time(), held);
    if (byPlay)
      source->Play();
    else
      source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(source->time(), held);
    Run(0.25);
    EXPECT_NEAR(source->time(), held + 0.25, 1e-6);
    // The pause cost nothing: the clip ends 2 s of playing after its start.
    const int frames = FramesUntilSilent(1.0 / 60, 200);
    // 0.5 s was played before the pause and 0.25 s after it, so 1.25 s remain, about 75 frames.
    EXPECT_NEAR((frames) / 60.0, 2.0 - 0.75, 1.0 / 60 + 1e-6);
  }
}

TEST_F(AudioSourceTest, PauseHoldsOneShotsToo) {
  source->PlayOneShot(Clip(0.5));
  Run(0.25);
  source->Pause();
  Run(2.0);
  EXPECT_EQ(source->oneShotCount(), 1) << "a held one-shot does not run out";
  // No clip is assigned here, so Play has only the held one-shot to resume, with 0.25 s of it
  // left.
  source->Play();
  const int frames = FramesUntilSilent(1.0 / 60, 100);
  EXPECT_NEAR(frames / 60.0, 0.25, 1.0 / 60 + 1e-6);
}

TEST_F(AudioSourceTest, OneShotLeavesTheAssignedClipAlone) {
  const ClipHandle music = Clip(2.0);
  source->set_clip(music);
  source->Play();
  Run(0.5);
  source->PlayOneShot(Clip(0.1));
  EXPECT_EQ(source->clip(), music);
  EXPECT_NEAR(source->time(), 0.5, 1e-6) << "the assigned clip plays on";
  Run(0.5);
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_NEAR(source->time(), 1.0, 1e-6);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndThePlayingAnswerWaitsForTheLongest) {
  source->PlayOneShot(Clip(0.1));
  source->PlayOneShot(Clip(0.5));
  source->PlayOneShot(Clip(0.3));
  EXPECT_EQ(source->oneShotCount(), 3);
  Run(0.2);
  // The 0.1 s sound is over; those of 0.5 s and 0.3 s are still running.
  EXPECT_EQ(source->oneShotCount(), 2);
  EXPECT_TRUE(source->isPlaying());
  const int frames = FramesUntilSilent(1.0 / 60, 100);
  // The source keeps answering that it plays when the 0.3 s sound ends, and falls silent about 18
  // frames from here, with the 0.5 s one.
  EXPECT_NEAR(0.2 + frames / 60.0, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
  source->set_clip(Clip(1.0));
  source->Play();
  source->PlayOneShot(Clip(1.0));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_EQ(source->time(), 0);
  EXPECT_NE(source->clip(), nullptr) << "stopping keeps the assigned clip";
}

TEST_F(AudioSourceTest, AssigningAnotherClipStopsTheOldOne) {
  source->set_clip(Clip(1.0));
  source->Play();
  source->PlayOneShot(Clip(1.0));
  // Each call of Clip builds a new object, so this is a different clip although its length and
  // samples are the same.
  source->set_clip(Clip(1.0));
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(source->oneShotCount(), 1);
  EXPECT_TRUE(source->isPlaying()) << "the one-shot goes on";
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsEverything) {
  source->set_clip(Clip(1.0));
  source->Play();
  source->PlayOneShot(Clip(1.0));
  source->object().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0);
  // A source on an inactive object no longer counts in the mixer, even though it still exists.
  EXPECT_EQ(mixer.sourceCount(), 0u);
  source->object().SetActive(true);
  source->Play();
  EXPECT_EQ(source->time(), 0) << "enabled again, it plays from the start";
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipEachTimeTheSourceIsEnabled) {
  SceneObject& o = engine.CreateObject("sfx");
  // Inactive while it is set up, so that the clip and the flag are in place before the source is
  // enabled.
  o.SetActive(false);
  auto& s = o.AddComponent<AudioSource>();
  s.set_clip(Clip(0.5));
  s.playOnAwake = true;
  o.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  Run(0.25);
  // Switched off halfway through the clip: the position of 0 afterwards tells a new start from a
  // resumed one.
  s.set_enabled(false);
  s.set_enabled(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
}

// A one-shot object: a sibling plays the source when the object is enabled and hides the
// object once the sound is over. The sibling may come first in the object's components.
class PlayWhenEnabled : public Component {
 public:
  // Must be set before the object is activated, because OnEnable uses it at once.
  AudioSource* source = nullptr;

 protected:
  void OnEnable() override { source->Play(); }
};

TEST_F(AudioSourceTest, SiblingCanPlayTheSourceBeforeItsOwnEnableHasRun) {
  SceneObject& o = engine.CreateObject("sfx");
  o.SetActive(false);
  // Added ahead of the source on purpose: its OnEnable then calls Play while the source's own
  // enabling is still to come.
  auto& player = o.AddComponent<PlayWhenEnabled>();
  auto& s = o.AddComponent<AudioSource>();
  player.source = &s;
  s.set_clip(Clip(0.1));
  // The second round enables the object again after its sound has run out, as a reused effect
  // would be.
  for (int round = 0; round < 2; ++round) {
    o.SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "round " << round;
    Run(0.25);
    EXPECT_FALSE(s.isPlaying());
    o.SetActive(false);
  }
}

TEST_F(AudioSourceTest, DisabledSourceOrMissingMixerRefusesWithALogLine) {
  Log::Capture log;
  source->set_clip(Clip(0.5));
  source->set_enabled(false);
  source->Play();
  source->PlayOneShot(Clip(0.5));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.Contains("speaker"));

  // This engine never gets InstallAudio, so nothing would advance the sound to its end.
  Engine bare;
  auto& s = bare.CreateObject("lonely").AddComponent<AudioSource>();
  s.PlayOneShot(Clip(0.5));
  EXPECT_FALSE(s.isPlaying()) << "without a mixer it would never end";
  EXPECT_TRUE(log.Contains("no audio mixer"));
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesTheMixerSafely) {
  source->PlayOneShot(Clip(1.0));
  engine.Destroy(source->object());
  Frame();
  // The second frame runs after the destroyed object is gone, so a mixer still holding the source
  // would meet it here.
  Frame();
  EXPECT_EQ(mixer.sourceCount(), 0u);
}

TEST_F(AudioSourceTest, HeadlessOpensNoDevice) {
  source->PlayOneShot(Clip(0.5));
  Run(0.2);
  EXPECT_FALSE(mixer.deviceOpen());
}

}  // namespace
}  // namespace engine
