#include "engine/backend/frame_pacer.h"

#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono;
using Clock = FramePacer::Clock;

// A clock that moves only when slept on or read (each read costs 5 microseconds of spin).
struct FakeTime {
  Clock::time_point now{};
  std::vector<Clock::duration> sleeps;
  int reads = 0;
  FramePacer Pacer() {
    return FramePacer(
        [this] {
          ++reads;
          return now += microseconds(5);
        },
        [this](Clock::duration d) {
          sleeps.push_back(d);
          now += d;
        });
  }
};

TEST(FramePacerTest, SleepsUntilATwentiethOfAMillisecondBeforeTheDeadlineThenSpinsToIt) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  const Clock::time_point start = t.now;
  pacer.Wait(50);  // 20 ms frames
  ASSERT_EQ(t.sleeps.size(), 1u);
  // Slept all but the spin margin (less the 5 us the first read took).
  EXPECT_EQ(duration_cast<microseconds>(t.sleeps[0]).count(), 20000 - 50);
  EXPECT_GE(t.now - start, milliseconds(20));
  EXPECT_LT(t.now - start, milliseconds(20) + microseconds(15));
  // The last 50 us were spun, and no more: ten reads of 5 us each, and the first.
  EXPECT_GE(t.reads, 9);
  EXPECT_LE(t.reads, 12);
}

TEST(FramePacerTest, DeadlinesFollowEachOtherSoTheRateHolds) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  pacer.Wait(60);
  const Clock::time_point start = t.now;
  for (int i = 0; i < 60; ++i) {
    t.now += milliseconds(5);  // the frame's own work
    pacer.Wait(60);
  }
  const double seconds = duration<double>(t.now - start).count();
  EXPECT_NEAR(seconds, 1.0, 0.002);
}

TEST(FramePacerTest, ALateFrameStartsAFreshScheduleAndZeroRateDoesNotWait) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  pacer.Wait(100);
  t.now += milliseconds(50);  // far behind
  t.sleeps.clear();
  pacer.Wait(100);
  EXPECT_TRUE(t.sleeps.empty());  // no catching up, and no burst afterwards:
  pacer.Wait(100);
  ASSERT_EQ(t.sleeps.size(), 1u);
  EXPECT_GT(t.sleeps[0], milliseconds(8));

  t.sleeps.clear();
  pacer.Wait(0);
  pacer.Wait(-1);
  EXPECT_TRUE(t.sleeps.empty());
}

}  // namespace
}  // namespace engine
