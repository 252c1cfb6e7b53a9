// One-shot sound objects and the sound manager's effects in the real game scene.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "audio/desactivate_sound.h"
#include "audio/sound_manager.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;
using Quorvel::ABC::DesactivateSound;

class OneShotSoundTest : public GameFixture {
 protected:
  // An object of the scene that plays `clip` once each time it is activated.
  engine::SceneObject& MakeOneShot(engine::ClipHandle clip, bool loop = false) {
    engine::SceneObject& o = engine.CreateObject("OneShot");
    auto& source = o.AddComponent<engine::AudioSource>();
    source.set_clip(std::move(clip));
    source.loop = loop;
    o.AddComponent<DesactivateSound>();
    return o;
  }
};

// Enabled, the object plays its clip; it deactivates itself once the clip has ended: in the
// frame after the first frame whose clock is at the clip's end (the routine checks once a
// frame), never before.
TEST_F(OneShotSoundTest, DeactivatesItselfAfterItsClipEnds) {
  LoadGame();
  const engine::ClipHandle clip = engine::AudioClips::Success();
  ASSERT_GT(clip->length(), 0.1);
  engine::SceneObject& o = MakeOneShot(clip);
  auto& source = *o.GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source.isPlaying());
  const double started = engine.time().unscaledTime;

  ASSERT_TRUE(StepUntil([&] { return !o.activeSelf(); }, 600));
  const double took = engine.time().unscaledTime - started;
  EXPECT_GE(took, clip->length());
  EXPECT_LE(took, clip->length() + 2 * kOneFrame);

  // Activated again, it plays again from the start and goes away again.
  o.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  Step();
  EXPECT_TRUE(o.activeSelf());
  ASSERT_TRUE(StepUntil([&] { return !o.activeSelf(); }, 600));
}

// Disabled before its sound ends, the object stops its routine (it stays as it was left) and
// plays from the start when it is enabled again.
TEST_F(OneShotSoundTest, DisabledEarlyItWaitsAndPlaysAgainFromTheStart) {
  LoadGame();
  const engine::ClipHandle clip = engine::AudioClips::Success();
  engine::SceneObject& o = MakeOneShot(clip);
  auto& oneShot = *o.GetComponent<DesactivateSound>();
  auto& source = *o.GetComponent<engine::AudioSource>();
  Step(3);
  oneShot.set_enabled(false);
  StepSeconds(clip->length() + 0.5);
  EXPECT_TRUE(o.activeSelf()) << "the stopped routine still deactivated the object";

  oneShot.set_enabled(true);
  EXPECT_TRUE(source.isPlaying());
  const double restarted = engine.time().unscaledTime;
  ASSERT_TRUE(StepUntil([&] { return !o.activeSelf(); }, 600));
  EXPECT_GE(engine.time().unscaledTime - restarted, clip->length());
}

// A looping source never ends, so its object never deactivates itself.
TEST_F(OneShotSoundTest, ALoopingSourceStaysActive) {
  LoadGame();
  const engine::ClipHandle clip = engine::AudioClips::Beep();
  engine::SceneObject& o = MakeOneShot(clip, /*loop=*/true);
  StepSeconds(3 * clip->length() + 1.0);
  EXPECT_TRUE(o.activeSelf());
  EXPECT_TRUE(o.GetComponent<engine::AudioSource>()->isPlaying());
}

// ---- Effects -------------------------------------------------------------------------------

struct SwitchCase {
  int value;  // -1: the key is absent
  bool heard;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "SOUND_ON " << (c.value < 0 ? std::string("absent") : std::to_string(c.value))
      << (c.heard ? ": heard" : ": silent");
}

class EffectSwitchTest : public GameFixture, public ::testing::WithParamInterface<SwitchCase> {};

// Only "SOUND_ON" = 0 silences the effects; a silenced request leaves the source alone.
TEST_P(EffectSwitchTest, TheBeepObeysTheSoundSwitch) {
  const SwitchCase c = GetParam();
  if (c.value >= 0) prefs().SetInt(keys::kSoundOn, c.value);
  LoadGame();
  StepSeconds(1.0);  // the silent first plays of the effects are over
  auto* sounds = engine.FindFirst<Quorvel::ABC::SoundManager>();
  ASSERT_NE(sounds, nullptr);
  ASSERT_FALSE(sounds->fx->isPlaying());
  sounds->PlaySoundBeep();
  EXPECT_EQ(sounds->fx->oneShotCount(), c.heard ? 1 : 0);
  EXPECT_EQ(sounds->fx->isPlaying(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(SavedSwitch, EffectSwitchTest,
                         ::testing::Values(SwitchCase{-1, true}, SwitchCase{1, true},
                                           SwitchCase{0, false}, SwitchCase{2, true}),
                         [](const auto& info) {
                           const int v = info.param.value;
                           return "Saved" + (v < 0 ? std::string("Absent") : std::to_string(v));
                         });

}  // namespace
}  // namespace vorlix_test
