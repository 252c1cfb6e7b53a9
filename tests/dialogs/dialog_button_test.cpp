/*
 * Tests the helpers that delay a dialog button's action and the one that polls the back key. The
 * fixture puts the click sound and the dialog on separate objects, so hiding the panel ends a wait
 * without touching the sound's object. Tests press by calling the helper directly, step frames,
 * then read the frame numbers that the actions recorded.
 */
#include "dialogs/dialog_button.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

class Dialog : public engine::Component {};

class DialogButtonTest : public vorlix_test::EngineFixture {
 protected:
  // Member initialisers run before this body, so the audio source already exists when audio is
  // installed.
  DialogButtonTest() {
    engine::InstallAudio(engine);
    click.set_clip(engine::AudioClips::Click());
  }

  engine::SceneObject& clickObject = engine.CreateObject("btnClickSound");
  engine::AudioSource& click = clickObject.AddComponent<engine::AudioSource>();
  engine::SceneObject& panel = engine.CreateObject("panel");
  Dialog& dialog = panel.AddComponent<Dialog>();
  std::vector<int> acted;  // frame numbers of the actions
  void Act() { acted.push_back(static_cast<int>(engine.time().frameCount)); }
};

TEST_F(DialogButtonTest, ClickSoundStartsAtOnceAndTheActionRunsOnceAfterItsWait) {
  struct Case {
    float seconds;
    // The waits match 60 frames a second: 0.3 s is 18 frames after frame 1, hence 19. A zero wait
    // still costs one frame.
    int frame;  // frame in which the action runs, pressed in frame 1
  };
  for (Case c : {Case{0.3f, 19}, Case{0.5f, 31}, Case{0.f, 2}}) {
    acted.clear();
    // Read before the step, so the press falls in frame 1 of the count.
    const auto start = engine.time().frameCount;
    Step();
    ClickThen(dialog, clickObject, "waitForMainMenu", c.seconds, [this] { Act(); });
    EXPECT_TRUE(click.isPlaying());
    Step(40);
    ASSERT_EQ(acted.size(), 1u) << c.seconds;
    EXPECT_EQ(acted[0] - start, c.frame) << c.seconds;
  }
}

TEST_F(DialogButtonTest, SecondPressMidWaitStartsItsOwnRoutineAndClicksAgain) {
  Step();
  ClickThen(dialog, clickObject, "waitForExitYesBtn", 0.5f, [this] { Act(); });
  // Twenty frames outlast the click but not the 30-frame wait, so both routines overlap.
  Step(20);
  ASSERT_FALSE(click.isPlaying()) << "the first click is over";
  ClickThen(dialog, clickObject, "waitForExitYesBtn", 0.5f, [this] { Act(); });
  EXPECT_TRUE(click.isPlaying()) << "the click plays again from its start";
  Step(40);
  EXPECT_EQ(acted.size(), 2u);
}

TEST_F(DialogButtonTest, HidingTheOwnerEndsTheWaitWithoutActing) {
  Step();
  WaitThen(dialog, "waitFormessageBoxClick", 0.3f, [this] { Act(); });
  Step(5);
  panel.SetActive(false);
  // Shown again before the 18 frames are up, which proves the wait is dropped, not paused.
  panel.SetActive(true);
  Step(40);
  EXPECT_TRUE(acted.empty());
}

TEST_F(DialogButtonTest, TraceNamesTheRoutineOnlyWhenItStarts) {
  engine::Log::Capture log;
  engine::Log::SetTracing(true);
  WaitThen(dialog, "waitForPlayClick", 0.5f, [] {});
  panel.SetActive(false);
  WaitThen(dialog, "waitForRate", 0.5f, [] {});
  // Tracing is a static switch, so it is turned off before the checks.
  engine::Log::SetTracing(false);
  EXPECT_TRUE(log.Contains("routine waitForPlayClick started"));
  EXPECT_FALSE(log.Contains("routine waitForRate started"));
  EXPECT_TRUE(log.Contains("routine not started"));
}

TEST_F(DialogButtonTest, BackKeyIsHeldOnEveryFrameOfALongPress) {
  std::vector<bool> held;
  // One injection holds the key down until the release below.
  engine.input().InjectKey(engine::Key::Escape, true);
  for (int i = 0; i < 3; ++i) {
    Step();
    held.push_back(BackKeyHeld(engine));
  }
  engine.input().InjectKey(engine::Key::Escape, false);
  Step();
  held.push_back(BackKeyHeld(engine));
  EXPECT_EQ(held, (std::vector<bool>{true, true, true, false}));
}

}  // namespace
}  // namespace Quorvel::ABC
