#include "engine/backend/animation_frame_gate.h"

#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Steps taken out of `frames` animation frames of a display at `displayHz` whose timestamps
// wobble by up to `jitterMs` either way.
int StepsOver(int frames, double displayHz, int fps, double jitterMs = 0) {
  AnimationFrameGate gate;
  int steps = 0;
  for (int i = 0; i < frames; ++i) {
    const double wobble = jitterMs * std::sin(i * 1.7);
    if (gate.Step(1000.0 + i * 1000.0 / displayHz + wobble, fps)) ++steps;
  }
  return steps;
}

TEST(AnimationFrameGateTest, StepsAtTheTargetRateOrTheDisplaysWhicheverIsLower) {
  struct Case {
    double displayHz;
    int fps;
    double jitterMs;
    int steps;  // of 600 frames
  };
  const Case cases[] = {
      {60, 60, 0, 600},    {60, 60, 0.8, 600},  // every frame, jitter or not
      {60, 30, 0, 300},    {60, 30, 0.8, 300},  // every other frame
      {120, 60, 0.3, 300}, {144, 60, 0, 250},   // a fast display held to 60
      {60, 50, 0, 500},                         // five frames in six
      {60, 120, 0, 600},   {60, -1, 0, 600},   {60, 0, 0, 600},
  };
  for (const Case& c : cases) {
    const int steps = StepsOver(600, c.displayHz, c.fps, c.jitterMs);
    EXPECT_NEAR(steps, c.steps, 1)
        << c.displayHz << " Hz at " << c.fps << " fps, jitter " << c.jitterMs << " ms";
  }
}

TEST(AnimationFrameGateTest, ALateFrameStartsAFreshScheduleWithoutABurst) {
  AnimationFrameGate gate;
  EXPECT_TRUE(gate.Step(0, 30));
  EXPECT_FALSE(gate.Step(16.7, 30));
  EXPECT_TRUE(gate.Step(33.4, 30));
  // Hidden for a second: one step, then the period again from there, not thirty at once.
  EXPECT_TRUE(gate.Step(1033.4, 30));
  EXPECT_FALSE(gate.Step(1050.1, 30));
  EXPECT_TRUE(gate.Step(1066.8, 30));
  // Back to no target: every frame; a target again starts its schedule at once.
  EXPECT_TRUE(gate.Step(1083.5, -1));
  EXPECT_TRUE(gate.Step(1084.0, 30));
  EXPECT_FALSE(gate.Step(1100.0, 30));
}

}  // namespace
}  // namespace engine
