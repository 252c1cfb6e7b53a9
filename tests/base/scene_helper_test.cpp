#include "base/scene_helper.h"

#include <gtest/gtest.h>

#include "base/constant.h"
#include "play/level_manager.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

// A gameplay component that only asks.
class Asker : public SceneHelper {};

class SceneHelperTest : public vorlix_test::EngineFixture {
 protected:
  Asker& asker = engine.CreateObject("Asker").AddComponent<Asker>();
};

TEST_F(SceneHelperTest, FindsNothingUntilOneExistsThenFindsIt) {
  EXPECT_EQ(asker.constant().get(), nullptr);
  EXPECT_EQ(asker.constant().get(), nullptr);  // nothing cached: asks again
  Constant& c = engine.CreateObject("Constant").AddComponent<Constant>();
  EXPECT_EQ(asker.constant().get(), &c);
}

TEST_F(SceneHelperTest, SearchesAgainOnceTheCachedOneIsDestroyed) {
  engine::SceneObject& first = engine.CreateObject("Levels");
  LevelManager& a = first.AddComponent<LevelManager>();
  ASSERT_EQ(asker.levelManager().get(), &a);

  engine.Destroy(first);
  // Gone from the call on, before its memory is released at the end of the update step.
  EXPECT_EQ(asker.levelManager().get(), nullptr);
  Step();
  LevelManager& b = engine.CreateObject("Levels").AddComponent<LevelManager>();
  EXPECT_EQ(asker.levelManager().get(), &b);
}

TEST_F(SceneHelperTest, AnInactiveOneIsNotFoundButACachedOneStaysTheAnswer) {
  engine::SceneObject& holder = engine.CreateObject("Constant");
  Constant& c = holder.AddComponent<Constant>();

  holder.SetActive(false);
  EXPECT_EQ(asker.constant().get(), nullptr);

  holder.SetActive(true);
  ASSERT_EQ(asker.constant().get(), &c);
  holder.SetActive(false);
  EXPECT_EQ(asker.constant().get(), &c);
  // Even with an active one around now, the cache holds until its object is destroyed.
  Constant& other = engine.CreateObject("Constant2").AddComponent<Constant>();
  EXPECT_EQ(asker.constant().get(), &c);
  engine.Destroy(holder);
  EXPECT_EQ(asker.constant().get(), &other);
}

TEST_F(SceneHelperTest, InactiveParentHidesTheComponent) {
  engine::SceneObject& parent = engine.CreateObject("Parent");
  engine::SceneObject& child = engine.CreateObject("Child", &parent);
  Constant& c = child.AddComponent<Constant>();
  parent.SetActive(false);
  EXPECT_EQ(asker.constant().get(), nullptr);
  parent.SetActive(true);
  EXPECT_EQ(asker.constant().get(), &c);
}

TEST_F(SceneHelperTest, EachComponentKeepsItsOwnCache) {
  engine::SceneObject& holder = engine.CreateObject("Constant");
  Constant& c = holder.AddComponent<Constant>();
  Asker& early = engine.CreateObject("Early").AddComponent<Asker>();
  ASSERT_EQ(early.constant().get(), &c);
  holder.SetActive(false);
  // `early` cached it while active; `asker` never asked and now finds nothing.
  EXPECT_EQ(early.constant().get(), &c);
  EXPECT_EQ(asker.constant().get(), nullptr);
}

}  // namespace
}  // namespace Quorvel::ABC
