/*
 * Pins down which hooks a component gets, and in what order, as objects are created, switched on
 * and off, destroyed and replaced by scene loads. Recorder components append to one shared log,
 * Frame advances the fixture's engine by a sixtieth of a second, and Take hands over the log and
 * empties it, so an expectation covers only the stretch since the last Take. Helper components
 * make their changes from inside their own hooks, which tests walks that are already under way.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Global rather than a fixture member, so hooks that run while an engine is being destroyed still
// have a live log to write to.
std::vector<std::string> g_calls;

// Records every hook as "hook:object".
class Recorder : public Component {
 public:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const char* hook) { g_calls.push_back(std::string(hook) + ":" + object().name()); }
};

class Lifecycle : public ::testing::Test {
 protected:
  // The previous test's engine runs disable and destroy hooks as it ends, after that test's last
  // Take, so leftovers are dropped here.
  void SetUp() override { g_calls.clear(); }
  void Frame() { engine.Frame(1.0 / 60); }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  Engine engine;
};

// The hidden object is switched off before the build ends, so it gets no hook at all, not even
// create. The other two show the phases: every create comes before the first enable, and both
// starts before the first update.
TEST_F(Lifecycle, SceneLoadCreatesAllThenEnablesAllThenStartsBeforeUpdates) {
  engine.RegisterScene("S", [](Engine& e) {
    auto& a = e.CreateObject("a");
    a.AddComponent<Recorder>();
    auto& b = e.CreateObject("b", &a);
    b.AddComponent<Recorder>();
    auto& hidden = e.CreateObject("hidden");
    hidden.AddComponent<Recorder>();
    hidden.SetActive(false);
  });
  engine.LoadScene("S");
  EXPECT_THAT(Take(), IsEmpty()) << "a load waits for the next frame";
  Frame();
  EXPECT_THAT(Take(), ElementsAre("create:a", "create:b", "enable:a", "enable:b", "start:a",
                                  "start:b", "update:a", "update:b", "late:a", "late:b"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("update:a", "update:b", "late:a", "late:b"));

  // Only a is switched off, but b is its child and goes with it. Both disable hooks run inside
  // SetActive, with no frame in between.
  engine.Find("a")->SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("disable:a", "disable:b"));
  EXPECT_EQ(engine.Find("b"), nullptr) << "finding by name sees active objects only";
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationAndStartsNextFrame) {
  auto& o = engine.CreateObject("o");
  // Switched off before the component is added, because outside a scene build AddComponent on an
  // active object runs create and enable at once.
  o.SetActive(false);
  o.AddComponent<Recorder>();
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
  o.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("create:o", "enable:o"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("start:o", "update:o", "late:o"));
}

TEST_F(Lifecycle, ActivatedAndDeactivatedWithinOneFrameNeverStarts) {
  auto& o = engine.CreateObject("o");
  o.SetActive(false);
  o.AddComponent<Recorder>();
  o.SetActive(true);
  o.SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("create:o", "enable:o", "disable:o"));
  Frame();
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
  // Create ran at the first activation and is not repeated, while the start that never happened is
  // still owed and comes in the next frame.
  o.SetActive(true);
  Frame();
  EXPECT_THAT(Take(), ElementsAre("enable:o", "start:o", "update:o", "late:o"));
}

TEST_F(Lifecycle, DisabledComponentStopsUpdatingAndRestartsNothing) {
  auto& o = engine.CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  Frame();
  Take();
  r.set_enabled(false);
  Frame();
  // The frame spent disabled records nothing. Enabling again brings back updates without a second
  // start, since the component had already started.
  r.set_enabled(true);
  Frame();
  EXPECT_THAT(Take(), ElementsAre("disable:o", "enable:o", "update:o", "late:o"));
}

// In its first update switches other objects off and on: the rest of that very walk sees
// the change, the part already walked does not run again.
class Switcher : public Component {
 public:
  bool done = false;
  void OnUpdate() override {
    if (std::exchange(done, true)) return;
    for (const char* name : {"b", "c"}) engine().Find(name)->SetActive(false);
    // Find no longer returns b once it is off, and d and e are off as well, so these go through
    // Object, which searches the engine's whole list, inactive objects included.
    Object("b").SetActive(true);
    Object("d").SetActive(true);
    Object("e").SetActive(true);
  }

 private:
  SceneObject& Object(const char* name) {
    for (auto& o : engine().objects())
      if (o->name() == name) return *o;
    // A mistyped name ends the test with that name instead of returning a reference to nothing.
    throw std::runtime_error(name);
  }
};

TEST_F(Lifecycle, AnUpdateThatSwitchesOthersChangesTheRestOfTheSameWalk) {
  engine.CreateObject("b").AddComponent<Recorder>();
  auto& switcher = engine.CreateObject("switch").AddComponent<Switcher>();
  // Disabled for the first frame so that the others start undisturbed. It keeps its place between
  // b and c, which the expected order below depends on.
  switcher.set_enabled(false);
  engine.CreateObject("c").AddComponent<Recorder>();
  engine.CreateObject("d").AddComponent<Recorder>();
  auto& e = engine.CreateObject("e");
  e.SetActive(false);
  e.AddComponent<Recorder>();
  Frame();
  engine.Find("d")->SetActive(false);  // started, then off
  switcher.set_enabled(true);          // starts, then switches, in the next frame
  Take();
  Frame();
  EXPECT_THAT(Take(), ElementsAre("update:b", "disable:b", "disable:c", "enable:b", "enable:d",
                                  "create:e", "enable:e", "update:d", "late:b", "late:d"))
      << "b is not walked twice, c is skipped, d (started before) runs, e starts next frame";
  Frame();
  EXPECT_THAT(Take(), ElementsAre("start:e", "update:b", "update:d", "update:e", "late:b", "late:d",
                                  "late:e"));
}

// Enables others in its OnStart: one that waits for its start later in the start order starts
// in the same phase, one earlier in it, or enabled for the first time, in the next frame's.
class StartEnabler : public Component {
 public:
  Ref<Component> earlier, later;
  Ref<SceneObject> fresh;
  void OnStart() override {
    earlier->set_enabled(true);
    later->set_enabled(true);
    fresh->SetActive(true);
  }
};

TEST_F(Lifecycle, StartsFollowTheOrderOfFirstEnablingThroughChangesMadeByOnStart) {
  auto& earlier = engine.CreateObject("a").AddComponent<Recorder>();
  earlier.set_enabled(false);
  auto& starter = engine.CreateObject("starter").AddComponent<StartEnabler>();
  auto& later = engine.CreateObject("b").AddComponent<Recorder>();
  later.set_enabled(false);
  auto& fresh = engine.CreateObject("c");
  fresh.SetActive(false);
  fresh.AddComponent<Recorder>();
  // The handles must be set before the first frame, as OnStart follows them without checking.
  starter.earlier = &earlier;
  starter.later = &later;
  starter.fresh = &fresh;
  Take();
  Frame();
  // First enabling gave the order a, starter, b. When starter runs, a's turn has passed and b's is
  // still to come, so only b starts in this frame; c is enabled for the first time and waits.
  // Neither a nor c is updated before its start.
  EXPECT_THAT(Take(), ElementsAre("enable:a", "enable:b", "create:c", "enable:c", "start:b",
                                  "update:b", "late:b"));
  Frame();
  // Updates follow creation order, a, b, c, although b started a frame earlier than the other two.
  EXPECT_THAT(Take(), ElementsAre("start:a", "start:c", "update:a", "update:b", "update:c",
                                  "late:a", "late:b", "late:c"));
}

// Destroys its target in its own update; the target must still get its hooks at the end of
// that update step, and not before.
class Destroyer : public Component {
 public:
  Ref<SceneObject> target;
  void OnUpdate() override {
    // The handle tests false from the first Destroy on, so later updates do nothing.
    if (!target) return;
    engine().Destroy(*target);
    g_calls.push_back(target ? "alive" : "handle-dead");
  }
};

TEST_F(Lifecycle, DestroyKillsHandlesAtOnceAndRunsHooksAtEndOfUpdateStep) {
  auto& victim = engine.CreateObject("victim");
  Ref<Recorder> rec = &victim.AddComponent<Recorder>();
  auto& child = engine.CreateObject("child", &victim);
  Ref<SceneObject> childRef = &child;
  auto& killer = engine.CreateObject("killer");
  killer.AddComponent<Destroyer>().target = &victim;
  Frame();
  // The victim was created before the killer, so its own update comes first. Its disable and
  // destroy come after "handle-dead", which shows they did not run inside the Destroy call, and
  // before the late walk, so there is no "late:victim".
  EXPECT_THAT(Take(), ElementsAre("create:victim", "enable:victim", "start:victim", "update:victim",
                                  "handle-dead", "disable:victim", "destroy:victim"));
  EXPECT_FALSE(rec);
  EXPECT_FALSE(childRef) << "children go with their parent";
  // Only the killer is left: the child was released together with the victim.
  EXPECT_EQ(engine.objectCount(), 1u);
}

TEST_F(Lifecycle, SceneLoadDestroysAllButKeptObjects) {
  Ref<SceneObject> kept, dropped, keptChild;
  // Capturing locals by reference works because the builder runs in the Frame call below, while
  // they are still in scope.
  engine.RegisterScene("A", [&](Engine& e) {
    auto& k = e.CreateObject("kept");
    k.AddComponent<Recorder>();
    keptChild = &e.CreateObject("keptChild", &k);
    e.DontDestroyOnLoad(*keptChild);  // marks the root
    kept = &k;
    dropped = &e.CreateObject("dropped");
    dropped->AddComponent<Recorder>();
  });
  engine.RegisterScene("B", [](Engine& e) { e.CreateObject("fresh"); });
  engine.LoadScene("A");
  Frame();
  Take();
  engine.LoadScene("B");
  Frame();
  // The dropped object's hooks come before the kept one's update in the same frame. The kept
  // object carries on where it was, with no second create, enable or start.
  EXPECT_THAT(Take(),
              ElementsAre("disable:dropped", "destroy:dropped", "update:kept", "late:kept"));
  EXPECT_TRUE(kept);
  EXPECT_TRUE(keptChild);
  EXPECT_FALSE(dropped);
  EXPECT_NE(engine.Find("fresh"), nullptr);
  EXPECT_EQ(engine.sceneName(), "B");
}

TEST_F(Lifecycle, FindFirstSeesActiveObjectsInCreationOrder) {
  auto& first = engine.CreateObject("first");
  first.AddComponent<Recorder>();
  auto& second = engine.CreateObject("second");
  auto& want = second.AddComponent<Recorder>();
  first.SetActive(false);
  EXPECT_EQ(engine.FindFirst<Recorder>(), &want);
  // No frame runs after this, so the lookup has to pass over a destroyed object at once, before
  // its hooks have run.
  engine.Destroy(second);
  EXPECT_EQ(engine.FindFirst<Recorder>(), nullptr);
}

TEST_F(Lifecycle, EngineEndDisablesAndDestroysEverything) {
  {
    // The inner scope ends this engine before the expectation is read; Take first removes the
    // create and enable records, leaving those made by the engine's destructor.
    Engine local;
    auto& o = local.CreateObject("o");
    o.AddComponent<Recorder>();
    Take();
  }
  EXPECT_THAT(Take(), ElementsAre("disable:o", "destroy:o"));
}

}  // namespace
}  // namespace engine
