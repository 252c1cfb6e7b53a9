/*
 * Drives InputTouch with injected mouse and finger input and checks which presses raise a touch
 * event, and at what position. Input is injected first and takes effect when Step runs a frame;
 * the component then raises to its subscribers, and TouchLog stores each position in taps. The
 * tests compare the size of that list before and after further frames, so an extra raise shows up
 * as well as a missing one.
 */
#include "play/input_touch.h"

#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/core/delegate.h"
#include "engine/input/input_state.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

// Records every raise of `e`'s game while it lives, and unsubscribes when it ends.
class TouchLog {
 public:
  // The subscription is bound to this object's address, which is why copying is deleted: a copy
  // would never be subscribed, yet its destructor would still unsubscribe.
  explicit TouchLog(engine::Engine& e) : e_(e) {
    InputTouch::SubscribeOnTouchScreen(e_, engine::Bind<&TouchLog::OnTouch>(this));
  }
  // Rebuilds the same method-and-object binding used to subscribe, as no handle is kept.
  ~TouchLog() { InputTouch::UnsubscribeOnTouchScreen(e_, engine::Bind<&TouchLog::OnTouch>(this)); }
  TouchLog(const TouchLog&) = delete;
  TouchLog& operator=(const TouchLog&) = delete;

  void OnTouch(glm::vec2 position) { taps.push_back(position); }
  std::vector<glm::vec2> taps;

 private:
  engine::Engine& e_;
};

class InputTouchTest : public vorlix_test::EngineFixture {
 protected:
  engine::InputState& input() { return engine.input(); }

  // Declared before log, so the component exists before the subscription and log is destroyed
  // first, while the engine it refers to is still alive.
  InputTouch& touch = engine.CreateObject("inputTouch").AddComponent<InputTouch>();
  TouchLog log{engine};
};

TEST_F(InputTouchTest, AClickRaisesOnceWhereThePointerIs) {
  Step();
  input().InjectMouseMove({120.f, 300.f});
  input().InjectMouseButton(0, true);
  Step();
  // ASSERT rather than EXPECT: the test stops here if the list is empty, before taps[0] reads past
  // its end.
  ASSERT_EQ(log.taps.size(), 1u);
  EXPECT_EQ(log.taps[0], glm::vec2(120.f, 300.f));

  // Held, moved and released: nothing more.
  Step(3);
  input().InjectMouseMove({200.f, 310.f});
  Step();
  input().InjectMouseButton(0, false);
  Step(2);
  EXPECT_EQ(log.taps.size(), 1u);

  input().InjectTap({10.f, 20.f});
  Step(2);
  ASSERT_EQ(log.taps.size(), 2u);
  EXPECT_EQ(log.taps[1], glm::vec2(10.f, 20.f));
}

TEST_F(InputTouchTest, RightAndMiddleClicksRaiseNothing) {
  // Press and release get a frame each, so a raise on either edge would be caught.
  for (int button : {1, 2}) {
    input().InjectMouseMove({50.f, 50.f});
    input().InjectMouseButton(button, true);
    Step();
    input().InjectMouseButton(button, false);
    Step();
  }
  EXPECT_TRUE(log.taps.empty());
}

TEST_F(InputTouchTest, BlockedOrDisabledRaisesNothing) {
  touch.BLOCK_INPUT = true;
  input().InjectTap({1.f, 1.f});
  Step(2);
  EXPECT_TRUE(log.taps.empty());

  // Unblocked before disabling, so the second tap tests the disabled state alone.
  touch.BLOCK_INPUT = false;
  touch.set_enabled(false);
  input().InjectTap({2.f, 2.f});
  Step(2);
  EXPECT_TRUE(log.taps.empty());

  touch.set_enabled(true);
  input().InjectTap({3.f, 3.f});
  Step(2);
  // A single entry at (3, 3) also shows that the taps at (1, 1) and (2, 2) were dropped, not
  // queued until the component was enabled again.
  ASSERT_EQ(log.taps.size(), 1u);
  EXPECT_EQ(log.taps[0], glm::vec2(3.f, 3.f));
}

TEST_F(InputTouchTest, OnATouchScreenAFingerRaisesOnlyWhenItLands) {
  input().SetMobilePlatform(true);
  Step();
  input().InjectTouchDown(0, {100.f, 400.f});
  Step();
  ASSERT_EQ(log.taps.size(), 1u);
  EXPECT_EQ(log.taps[0], glm::vec2(100.f, 400.f));

  // Held and moved: nothing.
  Step(2);
  input().InjectTouchMove(0, {110.f, 420.f});
  Step();
  // A second finger landing while the first is held: only the first touch is looked at.
  input().InjectTouchDown(1, {300.f, 500.f});
  Step();
  // The second finger lifts before the first, so finger 0 stays down throughout.
  input().InjectTouchUp(1, {300.f, 500.f});
  input().InjectTouchUp(0, {110.f, 420.f});
  Step(2);
  EXPECT_EQ(log.taps.size(), 1u);

  // Mouse buttons mean nothing on a touch screen.
  input().InjectMouseButton(0, true);
  Step();
  input().InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(log.taps.size(), 1u);

  input().InjectTap({5.f, 6.f});
  Step(2);
  ASSERT_EQ(log.taps.size(), 2u);
  EXPECT_EQ(log.taps[1], glm::vec2(5.f, 6.f));
}

TEST_F(InputTouchTest, EveryHandlerHearsATapAndAnUnsubscribedOneNoLonger) {
  {
    // The inner scope ends this log's subscription at its closing brace, so the tap at (8, 8)
    // reaches only the fixture's log, which goes from 1 to 2.
    TouchLog second{engine};
    input().InjectTap({7.f, 7.f});
    Step(2);
    EXPECT_EQ(second.taps.size(), 1u);
  }
  EXPECT_EQ(log.taps.size(), 1u);
  input().InjectTap({8.f, 8.f});
  Step(2);
  EXPECT_EQ(log.taps.size(), 2u);
}

using InputTouchAloneTest = vorlix_test::EngineFixture;

// With nobody listening a tap is simply lost: no error, and no raise held back for later.
TEST_F(InputTouchAloneTest, ATapWithoutSubscribersDoesNothing) {
  engine.CreateObject("inputTouch").AddComponent<InputTouch>();
  engine.input().InjectTap({1.f, 1.f});
  Step();
  // Subscribes after the tap's frame has run; the two further steps give a held-back raise time to
  // arrive.
  TouchLog late{engine};
  Step(2);
  EXPECT_TRUE(late.taps.empty());
}

}  // namespace
}  // namespace Quorvel::ABC
