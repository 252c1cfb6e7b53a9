// Handles: liveness, copies, dead handles, the engine going away.
#include <type_traits>

#include "engine/core/wiring_error.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

// Handles are held by value and overwritten, as the sequence in the replacing test is, so both
// types have to stay copyable.
static_assert(std::is_copy_constructible_v<Tween> && std::is_copy_assignable_v<Sequence>);

using TweenHandleTest = TweenFixture;

TEST_F(TweenHandleTest, DeadAndEmptyHandlesDoNothing) {
  Tween empty;
  Sequence none;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(none);
  // The FAIL callback shows that even Kill(true) on an empty handle completes nothing, while the
  // setters still return a handle to chain on.
  empty.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); }).Kill(true);
  none.Append(empty).SetLoops(2).Kill();

  Transform& t = NewTransform();
  Tween done = tweens.LocalMoveX(t, 1.f, 0.25f);
  Tween copy = done;
  EXPECT_TRUE(copy == done);
  Step();
  EXPECT_FALSE(done);
  EXPECT_FALSE(copy);
  // The slot is reused by a new tween; the old handle must not name it.
  Tween next = tweens.LocalMoveY(t, 1.f, 1.f);
  // One slot in all means next sits where done was, so the Kill below would stop next if a handle
  // knew only its slot.
  EXPECT_EQ(tweens.slotCount(), 1u);
  done.Kill();
  EXPECT_TRUE(next);
  EXPECT_FALSE(done == next);
}

TEST_F(TweenHandleTest, GameKeepsOneSequenceAndReplacesIt) {
  Transform& t = NewTransform();
  Sequence sequence;
  for (int i = 0; i < 5; ++i) {
    if (sequence) sequence.Kill();
    sequence = tweens.Sequence();
    sequence.Append(tweens.LocalMoveX(t, 1.f, 1.f));
    Step();
  }
  // One sequence and its child stay alive. Without reuse five passes would take ten slots; four
  // leaves room for a killed pair beside the new one.
  EXPECT_EQ(tweens.liveCount(), 2);
  EXPECT_LE(tweens.slotCount(), 4u);
}

TEST(TweenEngineLifetimeTest, HandlesOutliveTheEngine) {
  Tween tween;
  {
    Engine engine;
    auto& tweens = engine.AddSystem(std::make_unique<TweenEngine>());
    EXPECT_EQ(&TweenEngine::Of(engine), &tweens);
    Transform& t = engine.CreateObject("o").transform();
    tween = tweens.LocalMoveX(t, 1.f, 1.f);
    EXPECT_TRUE(tween);
  }
  EXPECT_FALSE(tween);
  tween.SetDelay(1.f).Kill();
}

TEST(TweenEngineLifetimeTest, OfWithoutATweenEngineStopsWithAMessage) {
  Engine engine;
  try {
    TweenEngine::Of(engine);
    FAIL() << "no TweenEngine, and Of answered";
  } catch (const WiringError& e) {
    EXPECT_NE(std::string(e.what()).find("no TweenEngine"), std::string::npos) << e.what();
  }
  // Uncaught, as in a frame, the mistake stops the program with its message.
  EXPECT_DEATH([&]() noexcept { TweenEngine::Of(engine); }(), "no TweenEngine");
}

}  // namespace
}  // namespace engine::testing
