#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"

namespace engine {
namespace {

TEST(InputStateTest, TouchPhasesAcrossFrames) {
  InputState in;
  in.SetMobilePlatform(true);
  in.InjectTouchDown(0, {10, 20});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.InjectTouchDown(1, {30, 40});  // a second finger
  in.InjectTouchMove(0, {11, 21});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.pointerPosition(), glm::vec2(11, 21));
  in.InjectTouchUp(0, {11, 21});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 1);
}

// A finger lifted and put down again between two frames (SDL reuses finger ids) is two touches:
// the lift shows as Ended in one frame, the new touch as Began in the next.
TEST(InputStateTest, LiftAndNewTouchOfOneFingerInOneFrameAreSeenInTwo) {
  InputState in;
  in.SetMobilePlatform(true);
  in.InjectTouchDown(0, {1, 1});
  in.BeginFrame();
  in.InjectTouchUp(0, {1, 1});
  in.InjectTouchDown(0, {7, 8});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(1, 1));
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(7, 8));
}

// A modal screen's hold withholds the presses that begin under it, for their whole life, from
// the game; the UI reads them all. Presses from before the hold stay the game's.
TEST(InputStateTest, APointerHoldWithholdsThePressesThatBeginUnderItFromTheGameOnly) {
  constexpr auto kUI = InputReader::UI;
  InputState in;
  in.InjectMouseButton(0, true);  // down before the hold
  in.BeginFrame();
  InputState::InputHold hold = in.HoldInput();
  EXPECT_TRUE(in.GetMouseButtonDown(0)) << "the hold counts from the next frame";
  in.BeginFrame();
  EXPECT_TRUE(in.inputWithheld());
  EXPECT_TRUE(in.GetMouseButton(0)) << "a press from before the hold stays visible";
  in.InjectMouseButton(0, false);
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));

  in.InjectTouchDown(3, {1, 2});  // (events after a tap's release wait a frame)
  in.InjectTap({5, 6});
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButtonDown(0, kUI));
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.touchCount(kUI), 1);

  hold.Release();  // the screen closes while the finger and the button are down
  in.BeginFrame();
  EXPECT_FALSE(in.inputWithheld());
  EXPECT_FALSE(in.GetMouseButtonUp(0)) << "the release of a withheld press is withheld too";
  EXPECT_TRUE(in.GetMouseButtonUp(0, kUI));
  EXPECT_EQ(in.touchCount(), 0) << "the finger stays withheld until it lifts";
  in.InjectTouchUp(3, {1, 2});
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.touchCount(kUI), 1);

  in.InjectTouchDown(3, {1, 2});
  in.InjectTap({5, 6});
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown(0)) << "new presses are the game's again";
  EXPECT_EQ(in.touchCount(), 1);
}

// Keys and text under a hold are the screen's alone: the game sees no key held and nothing
// typed while it is up, and a key pressed under it stays the screen's until it is let go (a
// Back that closed the screen is not the game's Back in the next frame).
TEST(InputStateTest, AnInputHoldTakesKeysAndTextFromTheGameAndBackGoesToTheTopHold) {
  constexpr auto kUI = InputReader::UI;
  InputState in;
  InputState::InputHold lower = in.HoldInput();
  in.BeginFrame();
  in.InjectKey(Key::Escape, true);
  in.InjectText("ab");
  in.BeginFrame();
  EXPECT_FALSE(in.GetKey(Key::Escape));
  EXPECT_FALSE(in.GetKeyDown(Key::Escape));
  EXPECT_EQ(in.textTyped(), "");
  EXPECT_TRUE(in.GetKeyDown(Key::Escape, kUI));
  EXPECT_EQ(in.textTyped(kUI), "ab");
  EXPECT_TRUE(in.backPressed(lower)) << "the only hold is on top";

  InputState::InputHold upper = in.HoldInput();
  lower.Release();
  in.BeginFrame();
  EXPECT_FALSE(in.backPressed(upper)) << "Back is a press, not a hold";
  in.InjectKey(Key::Escape, false);
  in.BeginFrame();
  in.InjectKey(Key::Escape, true);
  in.BeginFrame();
  EXPECT_TRUE(in.backPressed(upper));
  EXPECT_FALSE(in.backPressed(lower)) << "a released hold takes no Back";

  upper.Release();
  in.BeginFrame();
  EXPECT_FALSE(in.inputWithheld());
  EXPECT_FALSE(in.GetKey(Key::Escape)) << "pressed under the hold: withheld until let go";
  EXPECT_TRUE(in.GetKey(Key::Escape, kUI));
  in.InjectKey(Key::Escape, false);
  in.BeginFrame();
  in.InjectKey(Key::Escape, true);
  in.InjectText("c");
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(Key::Escape)) << "new presses are the game's again";
  EXPECT_EQ(in.textTyped(), "c");
}

TEST(InputStateTest, PressAndReleaseInOneFrameAreSeenInTwo) {
  InputState in;
  in.InjectTap({5, 6});
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), glm::vec2(5, 6));
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButtonDown(1));
  EXPECT_FALSE(in.GetMouseButtonDown(7)) << "out-of-range buttons are simply up";

  in.InjectKey(KeyFromName("back"), true);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKey(Key::Escape)) << "the back key is Escape to the game";
}

TEST(InputScriptTest, ParsesEveryEventKind) {
  auto events = ParseInputScript(
      "# comment\n"
      "at 0.5 tap 10 20\n"
      "at 0.1 key escape down\n"
      "\n"
      "at 1 press buttonPlayIntro\n"
      "at 1 text HELLO world\n"
      "at 2 focus off\n"
      "at 2 pause on\n"
      "at 3 down 1 2\n"
      "at 3.5 up 1 2\n"
      "at 4 quit\n");
  ASSERT_TRUE(events) << events.failure().ToString();
  ASSERT_EQ(events->size(), 9u);
  EXPECT_EQ((*events)[0].kind, ScriptEvent::Kind::Key) << "sorted by time";
  EXPECT_EQ((*events)[1].position, glm::vec2(10, 20));
  EXPECT_EQ((*events)[2].name, "buttonPlayIntro");
  EXPECT_EQ((*events)[3].name, "HELLO world");
}

TEST(InputScriptTest, ErrorsNameTheLineAndTheProblem) {
  struct Case {
    const char* text;
    int line;
    const char* words;
  } cases[] = {
      {"tap 1 2", 1, "expected 'at SECONDS EVENT'"},
      {"# ok\nat soon tap 1 2", 2, "'soon' is not a time"},
      {"at -1 tap 1 2", 1, "not a time"},
      {"at 1 tap 1", 1, "needs two numbers"},
      {"at 1 tap 1 2 3", 1, "needs two numbers"},
      {"at 1 jump", 1, "unknown event 'jump'"},
      {"at 1", 1, "missing event"},
      {"at 1 key hyper down", 1, "unknown key 'hyper'"},
      {"at 1 key escape sideways", 1, "down or up"},
      {"at 1 focus maybe", 1, "on or off"},
      {"at 1 press", 1, "name of a UI object"},
      // Numbers that are not finite, or out of range, are refused rather than clamped: a NaN
      // time would never come due and hold back every later event.
      {"at nan quit", 1, "'nan' is not a time"},
      {"at 1 tap 1 1\nat inf quit", 2, "'inf' is not a time"},
      {"at -inf quit", 1, "not a time"},
      {"at 1e400 quit", 1, "not a time"},
      {"at 10000000.5 quit", 1, "from 0 to 10000000"},
      {"at 1 tap nan 2", 1, "needs two numbers"},
      {"at 1 down 2 -inf", 1, "needs two numbers"},
      {"at 1 up 1e7 0", 1, "each from -1000000 to 1000000"},
  };
  for (const Case& c : cases) {
    auto events = ParseInputScript(c.text);
    ASSERT_FALSE(events) << c.text;
    EXPECT_EQ(events.failure().line, c.line) << c.text;
    EXPECT_THAT(events.error(), ::testing::HasSubstr(c.words)) << c.text;
  }
}

TEST(InputScriptTest, TimesAndPlacesAtTheEndsOfTheirRangesAreTaken) {
  auto events = ParseInputScript("at 0 tap -1000000 1000000\nat 10000000 quit\n");
  ASSERT_TRUE(events) << events.failure().ToString();
  EXPECT_EQ(events->back().at, 1e7);
}

// A backlog of taps is applied in order, each tap's press seen in a frame and its release in a
// later one, and nothing of it is lost; each frame works through what it applies, not the
// whole backlog behind it (bench_input measures that).
TEST(InputStateTest, ADeepBacklogDrainsInOrder) {
  for (bool mobile : {false, true}) {
    InputState in;
    in.SetMobilePlatform(mobile);
    constexpr int kTaps = 20000;
    for (int i = 0; i < kTaps; ++i) in.InjectTap({static_cast<float>(i), 1.f});
    in.InjectText("after");
    int presses = 0, releases = 0, frames = 0;
    while (in.textTyped().empty() && frames <= 2 * kTaps + 1) {
      in.BeginFrame();
      ++frames;
      const bool pressed = mobile ? in.touchCount() > 0 &&
                                        in.GetTouch(in.touchCount() - 1).phase == TouchPhase::Began
                                  : in.GetMouseButtonDown(0);
      const bool released = mobile
                                ? in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Ended
                                : in.GetMouseButtonUp(0);
      if (released) ++releases;
      if (pressed) {
        ASSERT_EQ(in.pointerPosition().x, static_cast<float>(presses)) << "in order";
        ++presses;
      }
      ASSERT_LE(releases, presses) << "frame " << frames;
      ASSERT_GE(releases, presses - 1) << "one tap at a time";
    }
    EXPECT_EQ(presses, kTaps) << (mobile ? "touch" : "mouse");
    EXPECT_EQ(releases, kTaps);
    EXPECT_EQ(in.textTyped(), "after") << "text waits behind the taps";
    EXPECT_EQ(in.pendingCount(), 0u);
  }
}

TEST(InputScriptTest, PlayerInjectsDueEventsIntoTheFrame) {
  Engine e;
  auto events = ParseInputScript("at 0 tap 3 4\nat 0.05 pause on\n");
  e.AddSystem(std::make_unique<InputScriptPlayer>(*events));
  e.Frame(1.0 / 60);
  EXPECT_TRUE(e.input().GetMouseButtonDown(0));
  EXPECT_EQ(e.input().mousePosition(), glm::vec2(3, 4));
  for (int i = 0; i < 5; ++i) e.Frame(1.0 / 60);
  EXPECT_FALSE(e.input().GetMouseButtonDown(0));
}

}  // namespace
}  // namespace engine
