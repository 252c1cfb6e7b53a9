/*
 * Checks when routines run, wait, resume and end. The Host component supplies coroutines that
 * write to its log, Frames steps the engine by sixtieths of a second, and the order and frame
 * numbers in the log show which phase or frame resumed each one. A routine runs inside
 * StartRoutine up to its first wait, so entries can appear before any frame.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

class Host : public Component {
 public:
  std::vector<std::string> log;
  using Component::RegisterRoutine;

  Routine Steps() {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame " + std::to_string(engine().time().frameCount));
    co_await WaitSeconds{0};
    log.push_back("zero " + std::to_string(engine().time().frameCount));
  }
  Routine Sleeper(float s, bool real) {
    if (real)
      co_await WaitRealSeconds{s};
    else
      co_await WaitSeconds{s};
    log.push_back("woke " + std::to_string(engine().time().frameCount));
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      log.push_back("tick");
    }
  }
  Routine StopsItself() {
    log.push_back("before stop");
    // Stopping does not cut off the code that is running: the body goes on to its next co_await
    // and is not resumed from there.
    StopAllRoutines();
    log.push_back("after stop, same run");
    co_await NextFrame{};
    log.push_back("never");
  }
};

// Marks the render phase in the host's log, to place end-of-frame waits.
class RenderMarker : public EngineSystem {
 public:
  explicit RenderMarker(Host& h) : host(h) {}
  void Render(Engine&) override { host.log.push_back("render"); }
  Host& host;
};

class Routines : public ::testing::Test {
 protected:
  Routines() : host(engine.CreateObject("host").AddComponent<Host>()) {}
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
  // Must stay declared before host: members are initialised in declaration order, and host refers
  // to a component this engine creates.
  Engine engine;
  Host& host;
};

TEST_F(Routines, RunAtOnceToFirstWaitAndZeroSecondsResumeInALaterFrame) {
  host.StartRoutine(host.Steps());
  EXPECT_THAT(host.log, ElementsAre("begin"));
  Frames(3);
  // A wait of zero seconds still gives up the rest of the frame: the routine resumes in frame 1,
  // waits, and goes on in frame 2.
  EXPECT_THAT(host.log, ElementsAre("begin", "frame 1", "zero 2"));
  EXPECT_EQ(host.routineCount(), 0);
  EXPECT_EQ(engine.routines().size(), 0u) << "finished frames are released";
}

TEST_F(Routines, ScaledWaitsStandStillUnderTimeScaleZeroRealWaitsDoNot) {
  engine.time().timeScale = 0;
  host.StartRoutine(host.Sleeper(0.1f, false));
  host.StartRoutine(host.Sleeper(0.1f, true));
  Frames(30);
  EXPECT_THAT(host.log, ElementsAre("woke 6"));
  engine.time().timeScale = 1;
  Frames(7);
  // At a sixtieth of a second per frame, 0.1 s takes 6 frames. The real wait ends in frame 6; the
  // scaled one gains nothing in the first 30 frames and ends in frame 36.
  EXPECT_THAT(host.log, ElementsAre("woke 6", "woke 36"));
}

TEST_F(Routines, UntilAndEndOfFrame) {
  bool go = false;
  // The host and flag are passed as parameters because those are kept in the coroutine's frame,
  // while captures would die with the temporary lambda at the end of this statement.
  host.StartRoutine([](Host& h, bool& flag) -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    h.log.push_back("until");
    co_await WaitEndOfFrame{};
    h.log.push_back("end of frame");
  }(host, go));
  engine.AddSystem(std::make_unique<RenderMarker>(host));
  Frames(2);
  go = true;
  Frames(1);
  EXPECT_THAT(host.log, ElementsAre("render", "render", "until", "render", "end of frame"));
}

TEST_F(Routines, DeactivationEndsRoutinesDisablingDoesNot) {
  host.StartRoutine(host.Forever());
  Frames(1);
  host.set_enabled(false);
  Frames(1);
  EXPECT_THAT(host.log, ElementsAre("tick", "tick"));
  host.object().SetActive(false);
  host.object().SetActive(true);
  Frames(2);
  // Reactivating the object does not bring back the routine that its deactivation ended.
  EXPECT_THAT(host.log, ElementsAre("tick", "tick"));
  EXPECT_EQ(host.routineCount(), 0);
}

TEST_F(Routines, StopAllFromInsideARoutineEndsItAtItsNextWait) {
  host.StartRoutine(host.Forever());
  host.StartRoutine(host.StopsItself());
  Frames(3);
  // No "tick" appears, as the first routine was stopped before any frame could resume it.
  EXPECT_THAT(host.log, ElementsAre("before stop", "after stop, same run"));
  EXPECT_EQ(host.routineCount(), 0);
}

TEST_F(Routines, StartByRegisteredName) {
  host.RegisterRoutine("Steps", [this] { return host.Steps(); });
  EXPECT_TRUE(host.StartRoutine("Steps"));
  EXPECT_FALSE(host.StartRoutine("Missing"));
  EXPECT_THAT(host.log, ElementsAre("begin"));
}

TEST_F(Routines, InactiveObjectStartsNothingAndDestroyEndsRoutines) {
  host.object().SetActive(false);
  host.StartRoutine(host.Forever());
  EXPECT_EQ(host.routineCount(), 0);
  host.object().SetActive(true);
  host.StartRoutine(host.Forever());
  engine.Destroy(host.object());
  Frames(2);
  EXPECT_EQ(engine.routines().size(), 0u);
}

TEST(RoutineScale, AThousandRoutinesEachResumeOncePerFrame) {
  Engine engine;
  auto& h = engine.CreateObject("h").AddComponent<Host>();
  for (int i = 0; i < 1000; ++i) h.StartRoutine(h.Forever());
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  // Running to the first wait logs nothing, so 1000 routines over 3 frames give exactly 3000
  // ticks; a skipped or doubled resume would change the count.
  EXPECT_EQ(h.log.size(), 3000u);
}

}  // namespace
}  // namespace engine
