// Sequences: parts one after the other, leftover time, loops, and the self-relaunching rim.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, PartsPlayInTurnAndLeftoverTimeCarriesOver) {
  Transform& t = NewTransform();
  int completions = 0;
  Sequence s = tweens.Sequence();
  s.Append(tweens.LocalMoveX(t, 1.f, 0.375f).SetEase(Ease::Linear))
      .Append(tweens.LocalMoveY(t, 1.f, 0.375f).SetEase(Ease::Linear))
      .OnComplete([&] { ++completions; });
  Step();
  EXPECT_FLOAT_EQ(t.localPosition().x, 2.f / 3.f);
  EXPECT_EQ(t.localPosition().y, 0.f);
  Step();  // 0.125 s past the first part go to the second
  EXPECT_EQ(t.localPosition().x, 1.f);
  EXPECT_FLOAT_EQ(t.localPosition().y, 1.f / 3.f);
  EXPECT_EQ(completions, 0);
  Step();  // 0.75 s: the sum of the parts
  EXPECT_EQ(t.localPosition().y, 1.f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s);
}

TEST_F(SequenceTest, IntervalsCallbacksAndPartLoopsTakeTheirTime) {
  Transform& t = NewTransform();
  std::vector<std::string> log;
  Sequence s = tweens.Sequence();
  s.Append(tweens.LocalMoveX(t, 1.f, 0.25f).SetLoops(2, LoopType::Yoyo))
      .AppendInterval(0.25f)
      .AppendCallback([&] { log.push_back("callback"); })
      .Append(tweens.LocalMoveY(t, 1.f, 0.25f).SetDelay(0.25f))
      .OnComplete([&] { log.push_back("complete"); });
  Step(2);
  EXPECT_EQ(t.localPosition().x, 0.f);  // there and back
  EXPECT_TRUE(log.empty());
  Step();
  EXPECT_EQ(log, std::vector<std::string>{"callback"});
  Step();
  EXPECT_EQ(t.localPosition().y, 0.f);  // still in the part's delay
  Step();
  EXPECT_EQ(t.localPosition().y, 1.f);
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
}

struct SequenceLoopCase {
  LoopType type;
  glm::vec2 at125, at2;  // (x, y) after 1.25 s and 2 s
};

// Two linear parts of 0.5 s (x then y, 0 -> 1), two loops.
TEST_F(SequenceTest, LoopTypesOfAWholeSequence) {
  const SequenceLoopCase cases[] = {
      {LoopType::Restart, {0.5f, 0.f}, {1.f, 1.f}},
      {LoopType::Yoyo, {1.f, 0.5f}, {0.f, 0.f}},
      {LoopType::Incremental, {1.5f, 1.f}, {2.f, 2.f}},
  };
  for (const SequenceLoopCase& c : cases) {
    SCOPED_TRACE(std::string(LoopTypeName(c.type)));
    Transform& t = NewTransform();
    int loops = 0;
    Sequence s = tweens.Sequence();
    s.Append(tweens.LocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear))
        .Append(tweens.LocalMoveY(t, 1.f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, c.type)
        .OnLoop([&] { ++loops; });
    Step(4);
    EXPECT_EQ(t.localPosition().x, 1.f);
    EXPECT_EQ(t.localPosition().y, 1.f);
    EXPECT_EQ(loops, 1);
    Step();
    EXPECT_FLOAT_EQ(t.localPosition().x, c.at125.x);
    EXPECT_FLOAT_EQ(t.localPosition().y, c.at125.y);
    Step(3);
    EXPECT_FLOAT_EQ(t.localPosition().x, c.at2.x);
    EXPECT_FLOAT_EQ(t.localPosition().y, c.at2.y);
    EXPECT_EQ(loops, 2);
    EXPECT_FALSE(s);
  }
}

TEST_F(SequenceTest, AppendAfterTheStartIsRefused) {
  Transform& t = NewTransform();
  Sequence s = tweens.Sequence();
  s.Append(tweens.LocalMoveX(t, 1.f, 1.f));
  Step();
  Log::Capture capture;
  Tween late = tweens.LocalMoveY(t, 1.f, 0.25f).SetEase(Ease::Linear);
  s.Append(late);
  EXPECT_TRUE(capture.Contains("only be added before the sequence starts"));
  Step();  // the refused tween plays on its own
  EXPECT_EQ(t.localPosition().y, 1.f);
}

// The rim: a line pulse then one full-angle turn, relaunched from the sequence's own loop
// callback, for ever.
class Rim {
 public:
  Rim(TweenEngine& tweens, Transform& border) : tweens_(tweens), border_(border) {}

  void LaunchRotateCircle() {
    if (sequence) {
      Track();
      // The turn just ended on the target value, after d + z0 degrees clockwise.
      EXPECT_NEAR(border_.angle(), NormalizeAngle(-d_), 1e-3f);
      EXPECT_NEAR(turned_, -(d_ + z0_), 1e-2f);
      sequence.Kill();
    }
    sequence = tweens_.Sequence();
    ++launches;
    sequence.Append(
        tweens_.Value(6, 18, 0.2f, [this](float v) { lineWidth = v; }).SetLoops(6, LoopType::Yoyo));
    d_ = static_cast<float>(border_.object().engine().random().Range(360, 500));
    z0_ = border_.angle();
    turned_ = 0.f;
    sequence.Append(
        tweens_.RotateTo(border_, {0, 0, -d_}, 1.f, RotateMode::FullAngle).SetEase(Ease::InCirc));
    sequence.SetLoops(1, LoopType::Incremental).OnLoop([this] { LaunchRotateCircle(); });
  }

  // Called once a frame: sums the signed turn (each frame turns less than half a circle).
  void Track() {
    turned_ += std::remainder(border_.angle() - last_, 360.f);
    last_ = border_.angle();
  }

  Sequence sequence;
  int launches = 0;
  float lineWidth = 6.f;

 private:
  TweenEngine& tweens_;
  Transform& border_;
  float d_ = 0.f;
  float z0_ = 0.f;
  float turned_ = 0.f;
  float last_ = 0.f;
};

TEST_F(SequenceTest, SelfRelaunchingRimTurnsForeverWithoutGrowth) {
  engine.random().Seed(11);
  Transform& border = NewTransform("Border");
  Rim rim(tweens, border);
  rim.LaunchRotateCircle();
  // 1.2 s of pulse plus 1 s of turn: 132 frames; the next launch then first moves in the
  // following frame, so one launch every 132 frames.
  constexpr int kLaunches = 60;
  std::size_t maxSlots = 0;
  for (int frame = 1; frame <= 132 * kLaunches; ++frame) {
    Step(1, kFrame60);
    rim.Track();
    ASSERT_LE(tweens.liveCount(), 3);  // the sequence and its two parts
    maxSlots = std::max(maxSlots, tweens.slotCount());
    if (frame % 132 == 66) {
      EXPECT_GT(rim.lineWidth, 6.f);  // pulsing
    }
  }
  EXPECT_EQ(rim.launches, kLaunches + 1);
  EXPECT_TRUE(rim.sequence);
  EXPECT_FLOAT_EQ(rim.lineWidth, 6.f);  // six yoyo loops end where they began
  EXPECT_LE(maxSlots, 6u);              // the old sequence's three and the new one's, never more
  EXPECT_EQ(tweens.slotCount(), maxSlots);
}

}  // namespace
}  // namespace engine::testing
