#include "base/object_pooling_manager.h"

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/game_session.h"
#include "base/object_pool.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

using engine::Ref;
using engine::SceneObject;

static_assert(!std::is_copy_constructible_v<ObjectPoolingManager>);

class Marker : public engine::Component {};

// The registry outlives every test's engine, so each test pools its own template name and
// forgets it afterwards.
class ObjectPoolTest : public vorlix_test::EngineFixture {
 protected:
  // By name: a template may have ended with a scene by now.
  ~ObjectPoolTest() override {
    for (const std::string& name : made_) registry.DeletePool(engine.CreateObject(name));
  }

  SceneObject& Template(const std::string& name) {
    SceneObject& t = MakeTemplate(name, [](SceneObject& o) {
      o.AddComponent<Marker>();
      o.engine().CreateObject("Label", &o);
    });
    made_.push_back(name);
    return t;
  }

  ObjectPoolingManager& registry = ObjectPoolingManager::Instance(engine);

 private:
  std::vector<std::string> made_;
};

TEST_F(ObjectPoolTest, InitialCopiesAreInactiveAtTheOriginAndKept) {
  SceneObject& parent = engine.CreateObject("Holder");
  parent.transform().SetAngle(45.f);
  SceneObject& dot = Template("PoolDot");
  dot.transform().SetParent(&parent.transform());
  dot.transform().SetPosition({3.f, 4.f, 0.f});
  dot.transform().SetAngle(30.f);

  ASSERT_TRUE(registry.CreatePool(dot, 20, 30));
  const auto& copies = registry.GetObjects("PoolDot");
  ASSERT_EQ(copies.size(), 20u);
  std::set<const SceneObject*> distinct;
  for (const Ref<SceneObject>& c : copies) {
    ASSERT_TRUE(c);
    distinct.insert(c.get());
    EXPECT_NE(c.get(), &dot);
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->transform().position(), glm::vec3(0.f));
    EXPECT_EQ(c->transform().angle(), 0.f);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_TRUE(c->keptAcrossLoads());
    // A copy of the template, made by its recipe.
    EXPECT_NE(c->GetComponent<Marker>(), nullptr);
    EXPECT_NE(c->FindChild("Label"), nullptr);
  }
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_TRUE(dot.activeSelf());
}

TEST_F(ObjectPoolTest, HandsOutEveryCopyThenGrowsToTheMaximumThenNothing) {
  SceneObject& dot = Template("PoolGrow");
  ASSERT_TRUE(registry.CreatePool(dot, 20, 30));
  const auto& copies = registry.GetObjects("PoolGrow");
  const std::vector<Ref<SceneObject>> initial = copies;

  for (std::size_t i = 0; i < 20; ++i) {
    Ref<SceneObject> got = registry.GetObject("PoolGrow");
    ASSERT_EQ(got, initial[i]) << i;
    EXPECT_TRUE(got->activeSelf());
  }
  EXPECT_EQ(copies.size(), 20u);

  for (std::size_t i = 20; i < 30; ++i) {
    Ref<SceneObject> got = registry.GetObject("PoolGrow");
    ASSERT_TRUE(got) << i;
    // The list is the live one: growth shows in the reference taken before.
    ASSERT_EQ(copies.size(), i + 1);
    EXPECT_EQ(copies.back(), got);
    EXPECT_TRUE(got->activeSelf());
    EXPECT_FALSE(got->keptAcrossLoads());
    EXPECT_EQ(got->transform().position(), glm::vec3(0.f));
  }
  EXPECT_FALSE(registry.GetObject("PoolGrow"));
  EXPECT_EQ(copies.size(), 30u);
  EXPECT_EQ(&registry.GetObjects("PoolGrow"), &copies);
}

TEST_F(ObjectPoolTest, TakesTheFirstCopyWhoseOwnFlagIsOff) {
  SceneObject& dot = Template("PoolReuse");
  ASSERT_TRUE(registry.CreatePool(dot, 4, 4));
  const auto& copies = registry.GetObjects("PoolReuse");
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(registry.GetObject("PoolReuse"));

  copies[0]->SetActive(false);
  copies[2]->SetActive(false);
  EXPECT_EQ(registry.GetObject("PoolReuse"), copies[0]);
  EXPECT_EQ(registry.GetObject("PoolReuse"), copies[2]);
  EXPECT_FALSE(registry.GetObject("PoolReuse"));

  // Under a hidden parent a copy is inactive in the hierarchy, but its own flag is on: it is
  // still in use. One given back under that parent is free.
  SceneObject& hidden = engine.CreateObject("Hidden");
  hidden.SetActive(false);
  copies[1]->transform().SetParent(&hidden.transform());
  ASSERT_FALSE(copies[1]->activeInHierarchy());
  EXPECT_FALSE(registry.GetObject("PoolReuse"));
  copies[3]->transform().SetParent(&hidden.transform());
  copies[3]->SetActive(false);
  EXPECT_EQ(registry.GetObject("PoolReuse"), copies[3]);
  EXPECT_TRUE(copies[3]->activeSelf());
}

TEST_F(ObjectPoolTest, ASecondPoolOfTheSameNameChangesNothing) {
  SceneObject& dot = Template("PoolTwice");
  ASSERT_TRUE(registry.CreatePool(dot, 2, 3));
  const auto& copies = registry.GetObjects("PoolTwice");
  const std::vector<Ref<SceneObject>> before = copies;

  EXPECT_FALSE(registry.CreatePool(dot, 5, 10));
  EXPECT_FALSE(registry.CreatePool(dot.transform(), 5, 10));
  EXPECT_EQ(&registry.GetObjects("PoolTwice"), &copies);
  EXPECT_EQ(copies, before);
  // Still the first sizes: growth stops at 3.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(registry.GetObject("PoolTwice")) << i;
  EXPECT_FALSE(registry.GetObject("PoolTwice"));
}

TEST_F(ObjectPoolTest, ATransformPoolsItsObject) {
  SceneObject& dot = Template("PoolByTransform");
  ASSERT_TRUE(registry.CreatePool(dot.transform(), 3, 5));
  EXPECT_EQ(registry.GetObjects("PoolByTransform").size(), 3u);
  EXPECT_FALSE(registry.CreatePool(dot, 1, 1));
}

TEST_F(ObjectPoolTest, DeleteThenCreateGivesFreshCopiesAndLeavesTheOldOnes) {
  SceneObject& dot = Template("PoolAnew");
  ASSERT_TRUE(registry.CreatePool(dot, 3, 3));
  const std::vector<Ref<SceneObject>> old = registry.GetObjects("PoolAnew");
  ASSERT_TRUE(registry.GetObject("PoolAnew"));  // old[0] in use

  EXPECT_TRUE(registry.DeletePool(dot));
  EXPECT_FALSE(registry.DeletePool(dot));
  EXPECT_THROW(registry.GetObject("PoolAnew"), std::out_of_range);

  ASSERT_TRUE(registry.CreatePool(dot, 3, 3));
  const auto& fresh = registry.GetObjects("PoolAnew");
  ASSERT_EQ(fresh.size(), 3u);
  for (const auto& f : fresh)
    for (const auto& o : old) EXPECT_NE(f, o);
  // The old copies stay as they were and are no longer handed out.
  EXPECT_TRUE(old[0]->activeSelf());
  for (const auto& o : old) EXPECT_TRUE(o);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(registry.GetObject("PoolAnew"), fresh[std::size_t(i)]);
  EXPECT_FALSE(old[1]->activeSelf());
  EXPECT_FALSE(old[2]->activeSelf());
}

TEST_F(ObjectPoolTest, SizesAreNotCheckedAgainstEachOther) {
  SceneObject& none = Template("PoolEmpty");
  ASSERT_TRUE(registry.CreatePool(none, 0, 2));
  EXPECT_TRUE(registry.GetObjects("PoolEmpty").empty());
  EXPECT_TRUE(registry.GetObject("PoolEmpty"));
  EXPECT_TRUE(registry.GetObject("PoolEmpty"));
  EXPECT_FALSE(registry.GetObject("PoolEmpty"));

  SceneObject& over = Template("PoolOver");
  ASSERT_TRUE(registry.CreatePool(over, 4, 2));
  EXPECT_EQ(registry.GetObjects("PoolOver").size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(registry.GetObject("PoolOver")) << i;
  EXPECT_FALSE(registry.GetObject("PoolOver"));
}

TEST_F(ObjectPoolTest, AnUnknownNameIsAnError) {
  EXPECT_THROW(registry.GetObject("NoSuchPool"), std::out_of_range);
  EXPECT_THROW(registry.GetObjects("NoSuchPool"), std::out_of_range);
  EXPECT_FALSE(registry.DeletePool(engine.CreateObject("NoSuchPool")));
}

// The names are exact: a pool is found by its template's name and nothing like it.
TEST_F(ObjectPoolTest, NamesAreCaseSensitive) {
  SceneObject& dot = Template("PoolCase");
  ASSERT_TRUE(registry.CreatePool(dot, 1, 1));
  EXPECT_THROW(registry.GetObject("poolcase"), std::out_of_range);
  EXPECT_TRUE(registry.GetObject("PoolCase"));
}

TEST_F(ObjectPoolTest, FirstCopiesOutliveASceneLoadAndCopiesThatEndedAreSkipped) {
  engine.RegisterScene("Elsewhere", [](engine::Engine&) {});
  SceneObject& dot = Template("PoolAcrossLoads");
  ASSERT_TRUE(registry.CreatePool(dot, 1, 3));
  const auto& copies = registry.GetObjects("PoolAcrossLoads");
  Ref<SceneObject> first = registry.GetObject("PoolAcrossLoads");
  Ref<SceneObject> grown = registry.GetObject("PoolAcrossLoads");
  ASSERT_TRUE(first && grown);

  engine.LoadScene("Elsewhere");
  Step();
  EXPECT_TRUE(first);
  EXPECT_FALSE(grown);
  ASSERT_EQ(copies.size(), 2u);

  // The grown copy is gone and so is the template: with the kept copy in use there is nothing
  // to hand out, and nothing to copy.
  EXPECT_FALSE(registry.GetObject("PoolAcrossLoads"));
  first->SetActive(false);
  EXPECT_EQ(registry.GetObject("PoolAcrossLoads"), first);
  EXPECT_EQ(copies.size(), 2u);
}

// One registry per game: every caller and thread that asks an engine gets the same one, made
// once under the lock, and another engine has its own.
TEST(ObjectPoolingManager, OneRegistryPerEngineForEveryCallerAndThread) {
  engine::Engine e, other;
  GameSession::Of(e);  // the session is the main thread's to make; the registry is lazy in it
  std::vector<ObjectPoolingManager*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, &e, i] { seen[i] = &ObjectPoolingManager::Instance(e); });
  for (auto& t : threads) t.join();
  for (ObjectPoolingManager* p : seen) EXPECT_EQ(p, &ObjectPoolingManager::Instance(e));
  EXPECT_NE(&ObjectPoolingManager::Instance(other), &ObjectPoolingManager::Instance(e));
}

}  // namespace
}  // namespace Quorvel::ABC
