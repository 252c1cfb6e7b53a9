// Which frame a new tween first advances in, and the order against starts.
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace engine::testing {
namespace {

using FrameRuleTest = TweenFixture;

TEST_F(FrameRuleTest, MadeBeforeTheFirstFrameMovesInFrameOne) {
  Transform& t = NewTransform();
  tweens.LocalMoveX(t, 1.f, 1.f).SetEase(Ease::Linear);
  EXPECT_EQ(t.localPosition().x, 0.f);
  Step();
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
}

TEST_F(FrameRuleTest, CountsTheFramesOfItsOwnEngine) {
  // A newer engine further on must not decide when this engine's tweens start.
  Engine other;
  for (int i = 0; i < 3; ++i) other.Frame(kQuarter);
  Transform& t = NewTransform();
  tweens.LocalMoveX(t, 1.f, 1.f).SetEase(Ease::Linear);
  Step();
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
}

// Makes one linear tween in its first update.
class TweensOnFirstUpdate : public Component {
 public:
  void OnUpdate() override {
    if (made_) return;
    made_ = true;
    TweenEngine::Of(engine()).LocalMoveX(transform(), 1.f, 1.f).SetEase(Ease::Linear);
  }

 private:
  bool made_ = false;
};

TEST_F(FrameRuleTest, MadeInAnUpdateFirstMovesInTheNextFrame) {
  SceneObject& o = engine.CreateObject("maker");
  o.AddComponent<TweensOnFirstUpdate>();
  Step();  // OnStart and OnUpdate of frame 1 make the tween; it must not move yet
  EXPECT_EQ(o.transform().localPosition().x, 0.f);
  Step();
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.25f);
}

TEST_F(FrameRuleTest, MadeInACallbackFirstMovesInTheNextFrame) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  tweens.LocalMoveX(a, 1.f, 0.25f).OnComplete([&] {
    tweens.LocalMoveX(b, 1.f, 1.f).SetEase(Ease::Linear);
  });
  Step();
  EXPECT_EQ(a.localPosition().x, 1.f);
  EXPECT_EQ(b.localPosition().x, 0.f);
  Step();
  EXPECT_FLOAT_EQ(b.localPosition().x, 0.25f);
}

// The pin case: placed in frame N, reset by its first update's start in frame N+1, and only
// then its 0.01 s real-time delayed call runs.
class RecordsStart : public Component {
 public:
  explicit RecordsStart(std::vector<std::string>& log) : log_(&log) {}
  void OnStart() override { log_->push_back("start"); }

 private:
  std::vector<std::string>* log_;
};

class PlacesPin : public Component {
 public:
  explicit PlacesPin(std::vector<std::string>& log) : log_(&log) {}
  void OnUpdate() override {
    if (placed_) return;
    placed_ = true;
    engine().CreateObject("pin").AddComponent<RecordsStart>(*log_);
    TweenEngine::Of(engine()).DelayedCall(
        0.01f, [log = log_] { log->push_back("call"); }, true);
  }

 private:
  std::vector<std::string>* log_;
  bool placed_ = false;
};

TEST_F(FrameRuleTest, DelayedCallOfFrameNRunsAfterStartsOfFrameNPlusOne) {
  std::vector<std::string> log;
  engine.CreateObject("game").AddComponent<PlacesPin>(log);
  Step(1, kFrame60);
  EXPECT_TRUE(log.empty());
  Step(1, kFrame60);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "call"}));
}

TEST_F(FrameRuleTest, DelayedCallWaitsItsFullTimeFromTheNextFrame) {
  int calls = 0;
  tweens.DelayedCall(0.5f, [&] { ++calls; });
  Step(1);
  EXPECT_EQ(calls, 0);
  Step(1);
  EXPECT_EQ(calls, 1);
  Step(4);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine::testing
