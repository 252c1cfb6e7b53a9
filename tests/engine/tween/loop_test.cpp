// Loops, delays, eases, leftover time and callback order of single tweens.
#include <cmath>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace engine::testing {
namespace {

using LoopTest = TweenFixture;

// At a whole second the value is the end of the loop just finished, not the start of the next:
// Restart gives 1 at 2 s, while Yoyo, on its way back, gives 0.
struct LoopCase {
  LoopType type;
  Ease ease;
  // x after 1, 1.25, 1.5, 2 and 3 seconds of a 0 -> 1 tween of 1 s, three loops.
  float at1, at125, at15, at2, at3;
};

TEST_F(LoopTest, ThreeLoopsOfEachType) {
  const LoopCase cases[] = {
      {LoopType::Restart, Ease::Linear, 1.f, 0.25f, 0.5f, 1.f, 1.f},
      {LoopType::Yoyo, Ease::Linear, 1.f, 0.75f, 0.5f, 0.f, 1.f},
      {LoopType::Incremental, Ease::Linear, 1.f, 1.25f, 1.5f, 2.f, 3.f},
      // Backwards the curve runs in reverse time: OutQuad(0.75) = 0.9375.
      {LoopType::Yoyo, Ease::OutQuad, 1.f, 0.9375f, 0.75f, 0.f, 1.f},
      // Incremental adds a whole change per loop: 1 + OutQuad(0.25) = 1.4375.
      {LoopType::Incremental, Ease::OutQuad, 1.f, 1.4375f, 1.75f, 2.f, 3.f},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(std::string(LoopTypeName(c.type)) + " " + std::string(EaseName(c.ease)));
    // A new transform for each case starts x at 0 again; the end of the case before would
    // otherwise become the start value.
    Transform& t = NewTransform();
    int loopCalls = 0;
    int completions = 0;
    Tween tween = tweens.LocalMoveX(t, 1.f, 1.f)
                      .SetEase(c.ease)
                      .SetLoops(3, c.type)
                      .OnLoop([&] { ++loopCalls; })
                      .OnComplete([&] { ++completions; });
    auto x = [&] { return t.localPosition().x; };
    // Frames are 0.25 s, so the steps of 4, 1, 1, 2 and 4 stop at 1, 1.25, 1.5, 2 and 3 s.
    Step(4);
    EXPECT_FLOAT_EQ(x(), c.at1);
    EXPECT_EQ(loopCalls, 1);
    Step(1);
    EXPECT_FLOAT_EQ(x(), c.at125);
    Step(1);
    EXPECT_FLOAT_EQ(x(), c.at15);
    Step(2);
    EXPECT_FLOAT_EQ(x(), c.at2);
    EXPECT_EQ(loopCalls, 2);
    EXPECT_EQ(completions, 0);
    Step(4);
    EXPECT_FLOAT_EQ(x(), c.at3);
    // The last loop gets its loop call too, so three loops give three calls, and completion comes
    // once on top.
    EXPECT_EQ(loopCalls, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween);
    Step(2);
    EXPECT_FLOAT_EQ(x(), c.at3);
    EXPECT_EQ(loopCalls, 3);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(LoopTest, OneFrameOverSeveralLoopsCallsEachLoop) {
  Transform& t = NewTransform();
  int loopCalls = 0;
  tweens.LocalMoveX(t, 1.f, 0.1f).SetLoops(-1).SetEase(Ease::Linear).OnLoop([&] { ++loopCalls; });
  // As a float 0.1 is slightly more than a tenth, so three loops come to a hair over 0.3 s; the
  // third must still count.
  Step(1, 0.3);  // 0.3 s: three whole loops
  EXPECT_EQ(loopCalls, 3);
}

TEST_F(LoopTest, EndlessLoopsRunUntilKilled) {
  Transform& t = NewTransform();
  Tween tween = tweens.LocalMoveX(t, 1.f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  // 400 frames are 100 s, or 200 loops, and the tween still takes up a single live entry.
  Step(400);
  EXPECT_TRUE(tween);
  EXPECT_EQ(tweens.liveCount(), 1);
  tweens.KillAll();
  EXPECT_FALSE(tween);
  EXPECT_EQ(tweens.liveCount(), 0);
}

TEST_F(LoopTest, CallbacksComeInOrderAfterTheValueIsWritten) {
  Transform& t = NewTransform();
  std::vector<std::string> log;
  tweens.LocalMoveX(t, 1.f, 0.5f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { log.push_back("update " + std::to_string(t.localPosition().x)); })
      .OnLoop([&] { log.push_back("loop"); })
      .OnComplete([&] { log.push_back("complete"); });
  // The second frame ends the tween and gives the last three entries; the third shows that nothing
  // follows completion. The logged x is read inside the callback, so it proves the value was
  // already written.
  Step(3);
  EXPECT_EQ(log,
            (std::vector<std::string>{"update 0.500000", "update 1.000000", "loop", "complete"}));
}

TEST_F(LoopTest, DelayComesFirstAndLeavesItsRemainderToTheTween) {
  Transform& t = NewTransform();
  t.SetLocalPosition({5.f, 0.f, 0.f});
  Tween tween = tweens.LocalMoveX(t, 7.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.125f);
  // The start value is read when the delay ends, so a move made meanwhile counts.
  t.SetLocalPosition({3.f, 0.f, 0.f});
  Step();
  // The first frame spends 0.125 s on the delay and leaves 0.125 s of the 0.5 s, a quarter of the
  // way from 3 to 7: x is 4. A start value read when the tween was made would give 5.5.
  EXPECT_FLOAT_EQ(t.localPosition().x, 3.f + 4.f * 0.25f);
  Step(2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 7.f);
  EXPECT_FALSE(tween);
}

TEST_F(LoopTest, DefaultEaseIsOutQuad) {
  Transform& t = NewTransform();
  tweens.LocalMoveX(t, 1.f, 1.f);
  Step();
  // OutQuad at a quarter: 1 - 0.75^2 = 0.4375.
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.4375f);
}

TEST_F(LoopTest, SnappingRoundsToWholeUnits) {
  Transform& t = NewTransform();
  tweens.LocalMoveX(t, 10.f, 1.f, /*snapping=*/true);
  Step();
  EXPECT_EQ(t.localPosition().x, 4.f);  // 4.375 rounded
}

TEST_F(LoopTest, RealTimeIgnoresTheTimeScale) {
  Transform& scaled = NewTransform("scaled");
  Transform& real = NewTransform("real");
  tweens.LocalMoveX(scaled, 1.f, 1.f).SetEase(Ease::Linear);
  tweens.LocalMoveX(real, 1.f, 1.f).SetEase(Ease::Linear).SetRealTime();
  // Set after both tweens were made, so the scale has to be applied as frames pass. The scaled one
  // gets 0.125 s of the 0.25 s frame, the real one all of it.
  engine.time().timeScale = 0.5f;
  Step();
  EXPECT_FLOAT_EQ(scaled.localPosition().x, 0.125f);
  EXPECT_FLOAT_EQ(real.localPosition().x, 0.25f);
}

TEST_F(LoopTest, CustomCurveIsUsed) {
  Transform& t = NewTransform();
  tweens.LocalMoveX(t, 1.f, 1.f).SetEase([](float p) { return p * p * p; });
  Step(2);
  // Half way the curve gives 0.5^3 = 0.125, where the default ease would give 0.75.
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.125f);
}

TEST_F(LoopTest, EndValueIsExactAtSixtyFramesASecond) {
  Transform& t = NewTransform();
  t.SetPosition({0.1f, 0.f, 0.f});
  int completions = 0;
  tweens.Move(t, {0.7f, -1.3f, 0.f}, 0.3f).OnComplete([&] { ++completions; });
  Step(17, kFrame60);
  EXPECT_EQ(completions, 0);
  // The float 0.3 lies slightly above three tenths, so the summed frames can fall just short of
  // it; the tween must still end here and not a frame later.
  Step(1, kFrame60);  // 18 frames of 1/60 s are the 0.3 s
  EXPECT_EQ(completions, 1);
  // An exact comparison: the last frame has to land on the given end itself, since start plus
  // change, as in 0.1 + (0.7 - 0.1), may round differently.
  EXPECT_EQ(t.position(), glm::vec3(0.7f, -1.3f, 0.f));
}

}  // namespace
}  // namespace engine::testing
