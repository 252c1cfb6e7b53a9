// Lifetime safety of objects, components and routines when hooks change the world under the
// engine's feet, and the engine's state after a hook throws.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> g_calls;

void Note(const char* hook, const Component& c) {
  g_calls.push_back(std::string(hook) + ":" + c.object().name());
}

class Recorder : public Component {
 public:
  void OnCreate() override { Note("create", *this); }
  void OnEnable() override { Note("enable", *this); }
  void OnDisable() override { Note("disable", *this); }
  void OnDestroy() override { Note("destroy", *this); }
};

// Destroys `victim` from its own OnDestroy.
class DestroysOnDestroy : public Recorder {
 public:
  Ref<SceneObject> victim;
  void OnDestroy() override {
    Recorder::OnDestroy();
    if (victim) engine().Destroy(*victim);
  }
};

class Lifetime : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  void Frame() { engine->Frame(1.0 / 60); }
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

// A parent's hook destroying its own child, which is already going with it, must not reach the
// child again once it has been released: at the end of a frame, and when the engine ends.
TEST_F(Lifetime, HookDestroyingAChildOfAnObjectBeingDestroyed) {
  for (bool atEngineEnd : {false, true}) {
    SCOPED_TRACE(atEngineEnd ? "engine end" : "end of frame");
    engine = std::make_unique<Engine>();
    auto& parent = engine->CreateObject("parent");
    auto& child = engine->CreateObject("child", &parent);
    child.AddComponent<Recorder>();
    parent.AddComponent<DestroysOnDestroy>().victim = &child;
    Take();
    if (atEngineEnd) {
      engine.reset();
    } else {
      engine->Destroy(parent);
      Frame();
      EXPECT_EQ(engine->objectCount(), 0u);
    }
    EXPECT_THAT(Take(),
                ElementsAre("disable:parent", "disable:child", "destroy:parent", "destroy:child"));
  }
}

TEST_F(Lifetime, ComponentAddedToADestroyedObjectIsNeverCreated) {
  auto& o = engine->CreateObject("o");
  engine->Destroy(o);
  Ref<Recorder> late = &o.AddComponent<Recorder>();
  EXPECT_FALSE(late) << "its object's handles test false, so do its own";
  Frame();
  EXPECT_THAT(Take(), ::testing::IsEmpty());
}

// Re-parents `other` under its own object while that object is being destroyed.
class AdoptsOnDisable : public Component {
 public:
  Ref<SceneObject> other;
  void OnDisable() override { other->transform().SetParent(&transform()); }
};

TEST_F(Lifetime, DestroyedObjectTakesNoNewChildren) {
  auto& doomed = engine->CreateObject("doomed");
  auto& survivor = engine->CreateObject("survivor");
  survivor.transform().SetPosition({1, 2, 0});
  doomed.AddComponent<AdoptsOnDisable>().other = &survivor;
  Ref<SceneObject> kept = &survivor;
  engine->Destroy(doomed);
  Frame();
  ASSERT_TRUE(kept);
  EXPECT_EQ(survivor.parent(), nullptr);
  EXPECT_EQ(survivor.transform().position(), glm::vec3(1, 2, 0));
}

// Turns its own object back on from OnDisable.
class Reactivator : public Recorder {
 public:
  void OnDisable() override {
    Recorder::OnDisable();
    if (once) {
      once = false;
      object().SetActive(true);
    }
  }
  bool once = true;
};

TEST_F(Lifetime, ObjectReactivatedFromOnDisableKeepsItsOtherComponentsEnabled) {
  auto& o = engine->CreateObject("o");
  o.AddComponent<Reactivator>();
  auto& other = o.AddComponent<Recorder>();
  Take();
  o.SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("disable:o", "enable:o"));
  EXPECT_TRUE(o.activeInHierarchy());
  EXPECT_TRUE(other.isActiveAndEnabled());
}

// Starts a routine from OnEnable, which must survive when its object comes back on within
// the walk that turns it off.
class ReactivatorWithRoutine : public Reactivator {
 public:
  void OnEnable() override {
    Reactivator::OnEnable();
    StartRoutine([]() -> Routine {
      for (;;) co_await NextFrame{};
    }());
  }
};

TEST_F(Lifetime, RoutineStartedByTheReactivationLives) {
  auto& o = engine->CreateObject("o");
  auto& c = o.AddComponent<ReactivatorWithRoutine>();
  ASSERT_EQ(c.routineCount(), 1);
  o.SetActive(false);
  Frame();
  EXPECT_EQ(c.routineCount(), 1) << "the first routine ended, the second runs";
}

class Waiter : public Component {
 public:
  std::vector<std::string> log;
};

TEST_F(Lifetime, PredicateThatDeactivatesItsOwnObjectEndsTheRoutine) {
  auto& w = engine->CreateObject("w").AddComponent<Waiter>();
  const std::vector<int> held{1, 2, 3};
  // By-reference captures only: they live in the routine's frame, and are read after the
  // predicate has stopped its own routine.
  w.StartRoutine([](Waiter& self, const std::vector<int>& values) -> Routine {
    co_await WaitUntil{[&self, &values] {
      self.object().SetActive(false);
      return values.size() == 3;
    }};
    self.log.push_back("resumed");
  }(w, held));
  Frame();
  Frame();
  EXPECT_THAT(w.log, ::testing::IsEmpty());
  EXPECT_EQ(w.routineCount(), 0);
  EXPECT_EQ(engine->routines().size(), 0u);
}

// Destroys `victim` in its update.
class Destroyer : public Component {
 public:
  Ref<SceneObject> victim;
  void OnUpdate() override {
    if (victim) engine().Destroy(*victim);
  }
};

TEST_F(Lifetime, DestroyEndsRoutinesAtOnce) {
  auto& w = engine->CreateObject("w").AddComponent<Waiter>();
  engine->CreateObject("killer").AddComponent<Destroyer>().victim = &w.object();
  std::vector<std::string> log;  // outlives the component
  w.StartRoutine([](std::vector<std::string>& out) -> Routine {
    for (;;) {
      co_await NextFrame{};
      out.push_back("tick");
    }
  }(log));
  Frame();
  EXPECT_THAT(log, ::testing::IsEmpty()) << "destroyed in phase 6, before the routine phase";
  EXPECT_EQ(engine->routines().size(), 0u);
}

TEST(EngineChain, EnginesEndingOutOfOrderLeaveNoDanglingClock) {
  const std::string before = Log::Stamp();
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  first->time().frameCount = 3;
  second->time().frameCount = 7;
  EXPECT_EQ(Log::Stamp(), "[frame 7 t=0.000] ") << "the newest engine stamps";
  first.reset();
  EXPECT_EQ(Log::Stamp(), "[frame 7 t=0.000] ");
  second.reset();
  EXPECT_EQ(Log::Stamp(), before);
  Log::Info("the log's clock names no ended engine");
}

// Throws from one hook in one frame.
enum class Hook { Start, Update, LateUpdate, FixedUpdate };

class Thrower : public Component {
 public:
  Hook hook = Hook::Update;
  std::int64_t throwFrame = 0;
  int calls = 0;

 protected:
  void OnStart() override { Call(Hook::Start); }
  void OnUpdate() override { Call(Hook::Update); }
  void OnLateUpdate() override { Call(Hook::LateUpdate); }
  void OnFixedUpdate() override { Call(Hook::FixedUpdate); }

 private:
  void Call(Hook h) {
    if (h != hook) return;
    ++calls;
    if (engine().time().frameCount == throwFrame) throw std::out_of_range("no such key");
  }
};

// No hooks of its own: the base versions take it off the per-frame lists.
class Quiet : public Component {};

// Game code's exceptions reach the caller of Frame, and the engine can go on afterwards.
TEST_F(Lifetime, ExceptionFromAHookPropagatesAndTheEngineStaysUsable) {
  struct Case {
    Hook hook;
    std::int64_t throwFrame;
  };
  for (Case c : {Case{Hook::Start, 1}, Case{Hook::Update, 2}, Case{Hook::LateUpdate, 2},
                 Case{Hook::FixedUpdate, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.hook));
    engine = std::make_unique<Engine>();
    auto& o = engine->CreateObject("o");
    o.AddComponent<Quiet>();
    auto& t = o.AddComponent<Thrower>();
    t.hook = c.hook;
    t.throwFrame = c.throwFrame;
    for (std::int64_t f = 1; f < c.throwFrame; ++f) engine->Frame(0.02);
    EXPECT_THROW(engine->Frame(0.02), std::out_of_range);
    EXPECT_FALSE(engine->inFrame());
    const int callsSoFar = t.calls;
    EXPECT_NO_THROW(engine->Frame(0.02));
    EXPECT_NO_THROW(engine->Frame(0.02));
    if (c.hook != Hook::Start) {
      EXPECT_EQ(t.calls, callsSoFar + 2);
    }
  }
}

class ThrowsOnCreate : public Component {
 protected:
  void OnCreate() override { throw std::out_of_range("no such key"); }
};

TEST_F(Lifetime, ExceptionFromOnCreateDuringASceneBuildPropagates) {
  engine->RegisterScene("S", [](Engine& e) { e.CreateObject("o").AddComponent<ThrowsOnCreate>(); });
  engine->LoadScene("S");
  EXPECT_THROW(Frame(), std::out_of_range);
  EXPECT_NO_THROW(Frame());
}

TEST_F(Lifetime, ExceptionFromASceneBuilderLeavesNoBuildOpen) {
  engine->RegisterScene("S", [](Engine& e) {
    e.CreateObject("o");
    throw std::out_of_range("no such key");
  });
  engine->LoadScene("S");
  EXPECT_THROW(Frame(), std::out_of_range);
  auto& later = engine->CreateObject("later");
  later.AddComponent<Recorder>();
  EXPECT_THAT(Take(), ElementsAre("create:later", "enable:later"))
      << "creation runs at once again outside builds";
}

}  // namespace
}  // namespace engine
