#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"

namespace engine {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPlacementFollowsTheParentChain) {
  Engine e;
  auto& parent = e.CreateObject("p");
  parent.transform().SetLocalPosition({1, 2, 0});
  parent.transform().SetLocalAngle(90);
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = e.CreateObject("c", &parent);
  child.transform().SetLocalPosition({1, 0, 0});
  ExpectNear(child.transform().position(), {1, 4, 0});
  EXPECT_FLOAT_EQ(child.transform().angle(), 90);
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});

  parent.transform().SetLocalAngle(180);
  ExpectNear(child.transform().position(), {-1, 2, 0});  // a parent change reaches the child
}

TEST(TransformTest, SetParentKeepsWorldPlacement) {
  Engine e;
  auto& rim = e.CreateObject("rim");
  rim.transform().SetLocalAngle(30);
  rim.transform().SetLocalScale({2, 2, 2});
  auto& pin = e.CreateObject("pin");
  pin.transform().SetPosition({0, -3, 0});
  pin.transform().SetParent(&rim.transform());
  ExpectNear(pin.transform().position(), {0, -3, 0});
  EXPECT_NEAR(pin.transform().angle(), 0, 1e-4);
  ExpectNear(pin.transform().localScale(), {0.5f, 0.5f, 0.5f});

  rim.transform().SetLocalAngle(120);  // turning the rim carries the pin round
  EXPECT_NEAR(pin.transform().angle(), 90, 1e-3);
  ExpectNear(pin.transform().position(), {3, 0, 0});

  pin.transform().SetParent(nullptr);
  ExpectNear(pin.transform().position(), {3, 0, 0});
  ExpectNear(pin.transform().localScale(), {1, 1, 1});

  // Only the scale changes when the new parent is at the origin, unturned: the child's size
  // in the world stays all the same.
  auto& grown = e.CreateObject("grown");
  grown.transform().SetLocalScale({2, 2, 2});
  auto& dot = e.CreateObject("dot");
  ExpectNear(dot.transform().TransformPoint({1, 0, 0}), {1, 0, 0});
  dot.transform().SetParent(&grown.transform());
  ExpectNear(dot.transform().TransformPoint({1, 0, 0}), {1, 0, 0});
}

// A world position set under a parent lands there after every change up the chain: the
// parent's way back from world to local follows its own moves and its parent's.
TEST(TransformTest, WorldPositionsSetUnderAParentFollowEveryChangeAboveIt) {
  Engine e;
  auto& top = e.CreateObject("top");
  auto& mid = e.CreateObject("mid", &top);
  auto& pin = e.CreateObject("pin", &mid);
  const glm::vec3 target{1.f, -3.f, 0.f};
  auto setAndCheck = [&](const char* after) {
    pin.transform().SetPosition(target);
    EXPECT_NEAR(glm::length(pin.transform().position() - target), 0.f, 1e-4f) << after;
  };
  setAndCheck("nothing");
  mid.transform().SetLocalAngle(90);
  setAndCheck("the parent turned");
  top.transform().SetLocalPosition({5.f, 2.f, 0.f});
  setAndCheck("the grandparent moved");
  top.transform().SetLocalScale({2.f, 2.f, 1.f});
  setAndCheck("the grandparent grew");
  pin.transform().SetParent(&top.transform());
  setAndCheck("a new parent");
}

TEST(TransformTest, ReportedAnglesAreNormalised) {
  Engine e;
  auto& t = e.CreateObject("t").transform();
  const std::pair<float, float> cases[] = {
      {-400, 320}, {360, 0}, {725, 5}, {-0.0f, 0}, {359.5f, 359.5f}};
  for (auto [set, want] : cases) {
    t.SetLocalAngle(set);
    EXPECT_NEAR(t.localEulerAngles().z, want, 1e-3) << set;
    EXPECT_GE(t.angle(), 0.f);
    EXPECT_LT(t.angle(), 360.f);
  }
}

// The normalisation the game's results hang on, bit for bit: the remainder of a division by a
// turn, brought into [0, 360). Swept over every 389th float from -1e6 to 1e6 (both signs of
// zero, the edges of one and two turns, tiny negatives that round up to 360) and the
// non-finite ones.
TEST(TransformTest, NormalisedAnglesAreTheRemainderOfATurnBitForBit) {
  auto reference = [](float d) {
    float a = std::fmod(d, 360.f);
    if (a < 0.f) a += 360.f;
    if (a >= 360.f) a -= 360.f;
    return a;
  };
  auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  std::vector<float> values = {0.f,
                               -0.f,
                               360.f,
                               -360.f,
                               std::nextafter(360.f, 0.f),
                               std::nextafter(-360.f, 0.f),
                               std::nextafter(360.f, 1e9f),
                               std::nextafter(-360.f, -1e9f),
                               720.f,
                               -720.f,
                               std::nextafter(720.f, 0.f),
                               std::nextafter(-720.f, 0.f),
                               std::nextafter(720.f, 1e9f),
                               std::nextafter(-720.f, -1e9f),
                               -1e-8f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  auto check = [&](float d) {
    const float want = reference(d), got = NormalizeAngle(d);
    if (std::isnan(want)) return std::isnan(got);
    return bits(got) == bits(want);
  };
  for (float d : values) EXPECT_TRUE(check(d)) << d;
  for (std::uint32_t u = 0; u < 0x80000000u; u += 389) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    if (!(f < 1e6f)) break;
    ASSERT_TRUE(check(f)) << f;
    ASSERT_TRUE(check(-f)) << -f;
  }
}

TEST(TransformTest, ParentingUnderOwnDescendantIsRefusedAndActivityFollowsTheParent) {
  Engine e;
  auto& a = e.CreateObject("a");
  auto& b = e.CreateObject("b", &a);
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.parent(), nullptr);

  auto& hidden = e.CreateObject("hidden");
  hidden.SetActive(false);
  b.transform().SetParent(&hidden.transform());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_EQ(a.childCount(), 0);
  EXPECT_EQ(hidden.FindChild("b"), &b);
}

}  // namespace
}  // namespace engine
