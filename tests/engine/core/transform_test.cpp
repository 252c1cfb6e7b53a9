#include <gtest/gtest.h>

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
