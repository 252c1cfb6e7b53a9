// What each kind of tween writes: rotations, shake, colours, alpha, plain values.
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

using TweenKindsTest = TweenFixture;

TEST_F(TweenKindsTest, FullAngleRotationTravelsFromTheReportedAngle) {
  Transform& t = NewTransform();
  t.SetAngle(300.f);
  tweens.RotateTo(t, {0, 0, -400}, 1.f, RotateMode::FullAngle).SetEase(Ease::Linear);
  float turned = 0.f;
  float last = t.angle();
  const float expected[] = {125.f, 310.f, 135.f, 320.f};  // 175 degrees a frame, clockwise
  for (float e : expected) {
    Step();
    EXPECT_NEAR(t.angle(), e, 1e-3f);
    // remainder folds each step into -180..180, so going from 125 to 310 counts as 185 - 360 =
    // -175. The sum is right only while a frame turns less than half a circle.
    turned += std::remainder(t.angle() - last, 360.f);
    last = t.angle();
  }
  EXPECT_NEAR(turned, -700.f, 1e-2f);  // 400 + 300
}

TEST_F(TweenKindsTest, IncrementalFullAngleLoopsAddTheSameChange) {
  Transform& t = NewTransform();
  t.SetAngle(300.f);
  tweens.RotateTo(t, {0, 0, -400}, 0.5f, RotateMode::FullAngle)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Incremental);
  float turned = 0.f;
  float last = t.angle();
  for (int i = 0; i < 16; ++i) {
    // Sixteen frames of 1/16 s cover both 0.5 s loops. Each frame turns 700 / 8 = 87.5 degrees;
    // quarter-second frames would turn 350, which remainder would read as 10 the other way.
    Step(1, 0.0625);
    turned += std::remainder(t.angle() - last, 360.f);
    last = t.angle();
  }
  EXPECT_NEAR(turned, -1400.f, 1e-2f);
  // 300 - 1400 is -1100, which is 340 once four whole turns are added. The second loop starts from
  // where the first ended instead of jumping back to 300.
  EXPECT_NEAR(t.angle(), NormalizeAngle(300.f - 1400.f), 1e-3f);
}

TEST_F(TweenKindsTest, ShortestRotationTakesTheShortWay) {
  Transform& t = NewTransform();
  t.SetAngle(300.f);
  tweens.RotateTo(t, {0, 0, 40}, 1.f).SetEase(Ease::Linear);
  Step(2);
  EXPECT_NEAR(t.angle(), 350.f, 1e-3f);  // +100 in all, not -260
  Step(2);
  // 300 + 100 is 400, reported as 40, so the path crosses the 360 mark without a jump.
  EXPECT_NEAR(t.angle(), 40.f, 1e-3f);
}

TEST_F(TweenKindsTest, LocalRotationTurnsUnderAParent) {
  Transform& parent = NewTransform("parent");
  Transform& child = engine.CreateObject("child", &parent.object()).transform();
  parent.SetAngle(90.f);
  tweens.LocalRotateTo(child, {0, 0, 720}, 1.f, RotateMode::FullAngle).SetEase(Ease::Linear);
  Step(1);
  // A quarter of 720 is 180 in the child's own frame. The parent's 90 comes on top only in the
  // world angle, so a tween that wrote the world angle would leave 90 here.
  EXPECT_NEAR(child.localAngle(), 180.f, 1e-3f);
  EXPECT_NEAR(child.angle(), 270.f, 1e-3f);
}

TEST_F(TweenKindsTest, ShakeMovesAndEndsExactlyWhereItStarted) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    engine.random().Seed(seed);
    Transform& camera = NewTransform("camera");
    const glm::vec3 start{0.3f, -1.7f, -10.f};
    camera.SetLocalPosition(start);
    tweens.ShakePosition(camera, 0.3f, 1.f, 10, 90.f, false, true);
    float farthest = 0.f;
    // Seventeen frames are about 0.283 s, so the 0.3 s shake is still running at each of these
    // checks. The eighteenth frame, stepped after the loop, is the one that ends it.
    for (int i = 0; i < 17; ++i) {
      Step(1, kFrame60);
      const glm::vec3 p = camera.localPosition();
      EXPECT_EQ(p.z, start.z);
      farthest = std::max(farthest, std::hypot(p.x - start.x, p.y - start.y));
    }
    // The lower bound fails a shake that barely moves; the upper one holds the offset to the
    // strength of 1, with a little room for float rounding.
    EXPECT_GT(farthest, 0.1f);
    EXPECT_LE(farthest, 1.f + 1e-4f);
    Step(1, kFrame60);
    // Compared without a tolerance: offsets added and taken off again could leave a rounding
    // error, and repeated shakes would then make the camera drift.
    EXPECT_EQ(camera.localPosition(), start);
    EXPECT_FALSE(tweens.IsTweening(camera));
  }
}

TEST_F(TweenKindsTest, ShakeWithTheSameSeedRepeats) {
  // Each run reseeds and shakes a new object, so the seed alone should decide the path. Ten frames
  // are a sixth of a second, so earlier 0.5 s shakes are still running during later runs; if
  // running shakes drew from the shared random source on each frame, the two paths for seed 5
  // would differ.
  auto run = [this](std::uint64_t seed) {
    engine.random().Seed(seed);
    Transform& t = NewTransform();
    tweens.ShakePosition(t, 0.5f, 2.f, 12, 45.f);
    std::vector<glm::vec3> path;
    for (int i = 0; i < 10; ++i) {
      Step(1, kFrame60);
      path.push_back(t.localPosition());
    }
    return path;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

TEST_F(TweenKindsTest, ColourAndAlphaThroughTheComponentsOwnMembers) {
  SceneObject& o = engine.CreateObject("view");
  auto& camera = o.AddComponent<FakeCamera>();
  auto& sprite = o.AddComponent<FakeSprite>();
  auto& group = o.AddComponent<FakeCanvasGroup>();
  const glm::vec4 red{1.f, 0.f, 0.f, 1.f};
  camera.SetBackgroundColor({0.f, 0.f, 1.f, 1.f});
  tweens.BackgroundColorTo(camera, red, 0.5f).SetEase(Ease::Linear);
  tweens.ColorTo(sprite, {0.f, 0.f, 0.f, 0.f}, 0.5f).SetEase(Ease::Linear);
  tweens.FadeTo(group, 0.f, 0.5f).SetEase(Ease::Linear);
  Step();
  // Half way from blue to red. Exact comparison works because 0.25 s of 0.5 s and the resulting
  // halves have no rounding in binary.
  EXPECT_EQ(camera.backgroundColor(), glm::vec4(0.5f, 0.f, 0.5f, 1.f));
  EXPECT_EQ(sprite.color(), glm::vec4(0.5f));
  EXPECT_EQ(group.alpha(), 0.5f);
  Step();
  EXPECT_EQ(camera.backgroundColor(), red);
  EXPECT_EQ(group.alpha(), 0.f);
  // Killing by the component stops only its own tweens.
  tweens.FadeTo(group, 1.f, 1.f);
  tweens.ColorTo(sprite, glm::vec4(1.f), 1.f);
  // The 0.5 s tweens above have already ended, so the count of 1 is the new fade alone.
  EXPECT_EQ(tweens.Kill(group), 1);
  EXPECT_TRUE(tweens.IsTweening(sprite));
}

TEST_F(TweenKindsTest, ValueTweenHandsEveryValueOver) {
  std::vector<float> values;
  Tween pulse = tweens.Value(6, 18, 0.25f, [&](float v) { values.push_back(v); })
                    .SetEase(Ease::Linear)
                    .SetLoops(4, LoopType::Yoyo);
  // Two frames make one 0.25 s loop, so each yoyo leg reports its middle and its end: 12, 18 going
  // up, then 12, 6 coming back. Eight frames finish the four loops, and the turning values 18 and
  // 6 are reported once per turn, not twice.
  Step(1, 0.125);
  Step(7, 0.125);
  EXPECT_EQ(values, (std::vector<float>{12, 18, 12, 6, 12, 18, 12, 6}));
  EXPECT_FALSE(pulse);
}

TEST_F(TweenKindsTest, GenericPropertyTweenWithGetterAndSetter) {
  SceneObject& o = engine.CreateObject("holder");
  auto& sprite = o.AddComponent<FakeSprite>();
  float spacing = -43.f;
  tweens.To<float>(
      sprite, [&] { return spacing; }, [&](float v) { spacing = v; }, 10.f, 1.f);
  // No ease is set on this tween, so only its end is checked; the linear one below can be checked
  // half way, from 1 to 3 at 2.
  Step(4);
  EXPECT_EQ(spacing, 10.f);
  glm::vec3 v{1.f};
  tweens.To<glm::vec3>([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(3.f), 0.5f)
      .SetEase(Ease::Linear);
  Step();
  EXPECT_EQ(v, glm::vec3(2.f));
}

// The fail colour flash: 0.3 s of scaled tween, then 0.3 s of real time, even when the time
// scale drops to 0 in between.
TEST_F(TweenKindsTest, FailFlashMixesScaledAndRealTime) {
  SceneObject& o = engine.CreateObject("Main Camera");
  auto& camera = o.AddComponent<FakeCamera>();
  const glm::vec4 c0{0.1f, 0.1f, 0.1f, 1.f};
  const glm::vec4 failColor{0.8f, 0.1f, 0.1f, 1.f};
  // Zero means the delayed call has not run yet, which the check at frame 35 relies on.
  std::int64_t failCompleteFrame = 0;
  tweens.KillAll();
  camera.SetBackgroundColor(c0);
  // The flash is a chain: the end of the first tween stops scaled time, then starts a real-time
  // call and a scaled tween back to c0. Only the call can make progress from there.
  tweens.BackgroundColorTo(camera, failColor, 0.3f).OnComplete([&] {
    engine.time().timeScale = 0.f;
    tweens.DelayedCall(
        0.3f, [&] { failCompleteFrame = engine.time().frameCount; }, /*realTime=*/true);
    tweens.BackgroundColorTo(camera, c0, 0.3f).SetDelay(0.3f);
  });
  tweens.ShakePosition(o.transform(), 0.3f, 1, 10, 90, false, true);
  // Eighteen frames are 0.3 s, so the completion callback runs during the last of them and the
  // colour has reached failColor exactly.
  Step(18, kFrame60);
  EXPECT_EQ(camera.backgroundColor(), failColor);
  Step(17, kFrame60);
  EXPECT_EQ(failCompleteFrame, 0);
  Step(1, kFrame60);
  EXPECT_EQ(failCompleteFrame, 36);                // 0.6 s
  EXPECT_EQ(camera.backgroundColor(), failColor);  // the scaled tween waits at time scale 0
}

}  // namespace
}  // namespace engine::testing
