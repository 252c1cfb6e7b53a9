// Killing: by handle, by target, all; from inside callbacks; destroyed targets.
#include <functional>
#include <vector>

#include "tween_fixture.h"

namespace engine::testing {
namespace {

using KillTest = TweenFixture;

struct Counts {
  int updates = 0, loops = 0, completions = 0;
};

// The callbacks hold c by reference, so the Counts must outlive every frame in which the tween can
// still run.
Tween Counted(Tween t, Counts& c) {
  return t.OnUpdate([&c] { ++c.updates; }).OnLoop([&c] { ++c.loops; }).OnComplete([&c] {
    ++c.completions;
  });
}

TEST_F(KillTest, TweenKilledFromItsOwnLoopCallbackStopsAtOnce) {
  Transform& t = NewTransform();
  Counts c;
  // Declared empty first so that the loop callback can capture it by reference; it is assigned
  // before the first Step, so the callback finds a live handle.
  Tween tween;
  tween = tweens.LocalMoveX(t, 1.f, 0.25f)
              .SetLoops(3)
              .OnUpdate([&] { ++c.updates; })
              .OnLoop([&] {
                ++c.loops;
                tween.Kill();
              })
              .OnComplete([&] { ++c.completions; });
  Step(4);
  // The first frame ends loop one of three: the update runs, then the loop callback kills. The
  // later frames add nothing, and x stays at the end of that loop.
  EXPECT_EQ(c.updates, 1);
  EXPECT_EQ(c.loops, 1);
  EXPECT_EQ(c.completions, 0);
  EXPECT_FALSE(tween);
  EXPECT_EQ(t.localPosition().x, 1.f);
  EXPECT_EQ(tweens.liveCount(), 0);
}

TEST_F(KillTest, KillAllFromACompletionCallback) {
  Transform& t = NewTransform();
  Counts before, after, part, delayed;
  // Advanced before the killer this frame, then killed.
  Counted(tweens.LocalMoveY(t, 1.f, 1.f), before);
  // Its 0.25 s end in the first frame. Tweens advance in the order they were made, so the one
  // above has had its update by then and those below have not.
  tweens.LocalMoveX(t, 1.f, 0.25f).OnComplete([&] { tweens.KillAll(); });
  // Not yet advanced this frame when killed.
  Counted(tweens.LocalMoveZ(t, 1.f, 1.f), after);
  Sequence s = tweens.Sequence();
  s.Append(Counted(tweens.ScaleTo(t, 2.f, 1.f), part));
  Counted(tweens.DelayedCall(0.5f, [] {}), delayed);

  Step();
  const float y = t.localPosition().y;
  EXPECT_EQ(before.updates, 1);
  EXPECT_EQ(after.updates, 0);
  EXPECT_EQ(part.updates, 0);
  EXPECT_EQ(tweens.liveCount(), 0);
  EXPECT_FALSE(s);
  // Eight frames are 2 s, longer than any of the killed tweens had left, so one that survived
  // would show up in the completion counts.
  Step(8);
  EXPECT_EQ(before.updates, 1);
  EXPECT_EQ(before.completions + after.completions + part.completions + delayed.completions, 0);
  EXPECT_EQ(t.localPosition().y, y);
  EXPECT_EQ(t.localPosition().z, 0.f);
}

TEST_F(KillTest, KillAllWithCompletionJumpsToTheEnds) {
  Transform& t = NewTransform();
  Counts move, seqCounts;
  Counted(tweens.LocalMoveX(t, 4.f, 1.f).SetLoops(2, LoopType::Incremental), move);
  Sequence s = tweens.Sequence();
  s.Append(tweens.LocalMoveY(t, 1.f, 1.f)).Append(tweens.ScaleTo(t, 3.f, 1.f));
  s.OnComplete([&] { ++seqCounts.completions; });
  Step();
  // The sequence counts as one, without its parts, so the move and the sequence make 2. The move
  // lands on 8, not 4, because its second incremental loop adds another whole change of 4.
  EXPECT_EQ(tweens.KillAll(/*complete=*/true), 2);
  EXPECT_EQ(t.localPosition().x, 8.f);
  EXPECT_EQ(t.localPosition().y, 1.f);
  EXPECT_EQ(t.localScale(), glm::vec3(3.f));
  EXPECT_EQ(move.completions, 1);
  EXPECT_EQ(seqCounts.completions, 1);
  EXPECT_EQ(tweens.liveCount(), 0);
}

TEST_F(KillTest, KillByTargetLeavesOtherTargetsAlone) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Counts ca;
  Counted(tweens.LocalMoveX(a, 1.f, 1.f), ca);
  tweens.ScaleTo(a, 2.f, 1.f);
  Tween onB = tweens.LocalMoveX(b, 1.f, 1.f);
  Step();
  EXPECT_TRUE(tweens.IsTweening(a));
  EXPECT_EQ(tweens.Kill(a), 2);
  EXPECT_FALSE(tweens.IsTweening(a));
  EXPECT_TRUE(onB);
  const float x = a.localPosition().x;
  Step();
  EXPECT_EQ(a.localPosition().x, x);
  EXPECT_EQ(ca.completions, 0);
  // Both moves follow the default OutQuad over 1 s: a froze at 0.4375 after one frame, while b
  // went on to 0.75 in the second.
  EXPECT_GT(b.localPosition().x, x);
}

TEST_F(KillTest, KillByTargetWithCompletion) {
  Transform& a = NewTransform();
  Counts c;
  Counted(tweens.Move(a, {3.f, 4.f, 0.f}, 1.f), c);
  // Completing writes the end value and runs the completion callback, but no update callback, even
  // for a tween that has not had a frame yet.
  EXPECT_EQ(tweens.Kill(Ref<Transform>(a), /*complete=*/true), 1);  // before it ever advanced
  EXPECT_EQ(a.position(), glm::vec3(3.f, 4.f, 0.f));
  EXPECT_EQ(c.completions, 1);
  EXPECT_EQ(c.updates, 0);
}

// A completion callback that starts the next tween on the same target (a pulse that restarts
// itself): killing by target ends what was live at the call, not what its callbacks made.
TEST_F(KillTest, KillByTargetWithCompletionSparesTweensItsCallbacksMake) {
  Transform& a = NewTransform();
  int completions = 0;
  std::function<void()> pulse = [&] {
    tweens.ScaleTo(a, 2.f, 1.f).OnComplete([&] {
      ++completions;
      // The limit keeps the test finite: if Kill also completed the tweens made by its callbacks,
      // the count would stop at 5 and fail the check instead of recursing without end.
      if (completions < 5) pulse();
    });
  };
  pulse();
  EXPECT_EQ(tweens.Kill(a, /*complete=*/true), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tweens.IsTweening(a)) << "the restarted pulse plays on";
}

TEST_F(KillTest, KillByTargetInsideASequenceStopsOnlyThatPart) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Sequence s = tweens.Sequence();
  s.Append(tweens.LocalMoveX(a, 1.f, 0.5f).SetEase(Ease::Linear))
      .Append(tweens.LocalMoveX(b, 1.f, 0.5f).SetEase(Ease::Linear));
  Step();
  // The killed part keeps its slot of time. Killed at 0.25 s, a stays half way, and b still starts
  // at 0.5 s, so at 0.75 s it is half way through its own 0.5 s.
  tweens.Kill(a);
  Step(2);
  EXPECT_EQ(a.localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(b.localPosition().x, 0.5f);
  EXPECT_TRUE(s);
}

// The shot: its update callback kills every tween of the pin once the attempt is over.
TEST_F(KillTest, KillingOwnTargetFromTheUpdateCallback) {
  Transform& pin = NewTransform("pin");
  bool gameOver = false;
  Counts c;
  Tween shot = tweens.MoveY(pin, 4.f, 1.f).SetEase(Ease::Linear);
  // The value is written before this callback runs, so the frame that kills still moves the pin:
  // two frames of 0.25 s on a 1 s move to 4 leave it at 2.
  shot.OnUpdate([&] {
        ++c.updates;
        if (gameOver) tweens.Kill(pin);
      })
      .OnComplete([&] { ++c.completions; });
  Step();
  gameOver = true;
  Step();
  EXPECT_FALSE(shot);
  EXPECT_EQ(pin.position().y, 2.f);
  Step(4);
  EXPECT_EQ(c.updates, 2);
  EXPECT_EQ(c.completions, 0);
}

TEST_F(KillTest, DestroyedTargetEndsQuietly) {
  SceneObject& o = engine.CreateObject("doomed");
  Counts c;
  Tween tween = Counted(tweens.LocalMoveX(o.transform(), 1.f, 1.f), c);
  Sequence s = tweens.Sequence();
  Transform& survivor = NewTransform("survivor");
  s.Append(tweens.LocalMoveY(o.transform(), 1.f, 0.25f))
      .Append(tweens.LocalMoveY(survivor, 1.f, 0.25f));
  Step();
  // By now the sequence has finished its first part, and the tween on the doomed object has had
  // its only update. The tween must end without a loop or completion call, while the sequence
  // still has to reach its second part.
  engine.Destroy(o);
  Step(6);
  EXPECT_FALSE(tween);
  EXPECT_EQ(c.updates, 1);
  EXPECT_EQ(c.loops + c.completions, 0);
  EXPECT_EQ(survivor.localPosition().y, 1.f);  // the sequence plays its other part
  EXPECT_EQ(tweens.liveCount(), 0);
}

TEST_F(KillTest, DestroyedLinkEndsADelayedCall) {
  SceneObject& owner = engine.CreateObject("owner");
  int calls = 0;
  tweens.DelayedCall(0.25f, [&] { ++calls; }).SetLink(owner);
  // Destroyed before any frame. The call would be due in the first one, so a count of 0 shows that
  // the link ends it without running it.
  engine.Destroy(owner);
  Step(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.liveCount(), 0);
}

TEST_F(KillTest, SequenceKilledByItsPartsCallback) {
  Transform& t = NewTransform();
  Counts seqCounts;
  Sequence s = tweens.Sequence();
  // The callback captures s by reference and runs in the first frame, inside the sequence's own
  // advance. The sequence must notice that it is gone: it neither starts the y part nor runs its
  // own update, which would come after those of its parts.
  s.Append(tweens.LocalMoveX(t, 1.f, 0.25f).OnComplete([&] {
     s.Kill();
   })).Append(tweens.LocalMoveY(t, 1.f, 0.25f));
  s.OnUpdate([&] { ++seqCounts.updates; }).OnComplete([&] { ++seqCounts.completions; });
  Step(3);
  EXPECT_FALSE(s);
  EXPECT_EQ(t.localPosition().y, 0.f);
  EXPECT_EQ(seqCounts.updates + seqCounts.completions, 0);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(KillTest, KillAllCompletingFromACompletionCallbackCompletesEachOnce) {
  Transform& t = NewTransform();
  Counts other, seqPart;
  int made = 0;
  tweens.LocalMoveX(t, 1.f, 0.25f).OnComplete([&] {
    // The tween whose completion is running must not be completed again by this call, or the
    // callback would enter itself and make more than one delayed call; made ending at 1 checks
    // that.
    tweens.KillAll(/*complete=*/true);
    // Made after the call: it plays on.
    tweens.DelayedCall(0.25f, [&] { ++made; });
  });
  Counted(tweens.LocalMoveY(t, 5.f, 1.f), other);
  Sequence s = tweens.Sequence();
  s.Append(Counted(tweens.ScaleTo(t, 2.f, 1.f), seqPart));
  Step();
  EXPECT_EQ(t.localPosition().y, 5.f);
  EXPECT_EQ(t.localScale(), glm::vec3(2.f));
  EXPECT_EQ(other.completions, 1);
  // It was completed before its turn in this frame, so it jumped to 5 without an update.
  EXPECT_EQ(other.updates, 0);
  Step(3);
  EXPECT_EQ(other.completions, 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(tweens.liveCount(), 0);
}

TEST_F(KillTest, CallbacksMayReplaceThemselvesAndCompleteTheirOwnTween) {
  Transform& t = NewTransform();
  std::vector<int> log;
  Tween tween;
  tween = tweens.LocalMoveX(t, 3.f, 1.f).SetLoops(-1).OnUpdate([&] {
    log.push_back(1);
    // This replaces the callback that is running at the moment. The new one takes over from the
    // next frame, so frame one logs 1 and frame two logs 2.
    tween.OnUpdate([&] {
      log.push_back(2);
      // With endless loops there is no final end to jump to, so completing goes to the end of the
      // current loop and runs the completion callback, which logs 3.
      tween.Kill(/*complete=*/true);
    });
  });
  tween.OnComplete([&] { log.push_back(3); });
  Step(4);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.localPosition().x, 3.f);  // the end of the loop it was in
  EXPECT_FALSE(tween);
}

}  // namespace
}  // namespace engine::testing
