#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> g_phases;

class PhaseSystem : public EngineSystem {
 public:
  void PollEvents(Engine&) override { g_phases.push_back("poll"); }
  void AfterInput(Engine&) override { g_phases.push_back("input"); }
  void FixedStep(Engine&, float) override { g_phases.push_back("physics"); }
  void Advance(Engine&) override { g_phases.push_back("tweens"); }
  void Render(Engine&) override { g_phases.push_back("render"); }
  void Present(Engine&) override { g_phases.push_back("present"); }
};

class PhaseComponent : public Component {
 public:
  void OnStart() override {
    g_phases.push_back("start");
    StartRoutine(Frames());
    StartRoutine(EndOfFrame());
  }
  void OnFixedUpdate() override { g_phases.push_back("fixed"); }
  void OnUpdate() override { g_phases.push_back("update"); }
  void OnLateUpdate() override { g_phases.push_back("late"); }
  void OnApplicationPause(bool p) override { g_phases.push_back(p ? "paused" : "resumed"); }

 private:
  Routine Frames() {
    for (;;) {
      co_await NextFrame{};
      g_phases.push_back("routine");
    }
  }
  Routine EndOfFrame() {
    for (;;) {
      co_await WaitEndOfFrame{};
      g_phases.push_back("end-of-frame");
      co_await NextFrame{};
    }
  }
};

class Doomed : public Component {
  void OnDestroy() override { g_phases.push_back("destroy"); }
};

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
  g_phases.clear();
  Engine e;
  e.AddSystem(std::make_unique<PhaseSystem>());
  e.CreateObject("o").AddComponent<PhaseComponent>();
  auto& doomed = e.CreateObject("doomed");
  doomed.AddComponent<Doomed>();
  e.Frame(0.02);  // exactly one fixed step
  g_phases.clear();
  e.Destroy(doomed);
  e.Frame(0.02);
  EXPECT_THAT(g_phases,
              ElementsAre("poll", "input", "fixed", "physics", "update", "routine", "tweens",
                          "late", "destroy", "render", "end-of-frame", "present"));
}

class EngineRecorder : public EngineSystem {
 public:
  void Added(Engine& e) override { told.push_back(&e); }
  std::vector<Engine*> told;
};

// Adds a phase-recording system from its own poll, once: the new one is called in that same
// phase, after the systems before it, and in every phase from then on.
class AddingSystem : public EngineSystem {
 public:
  void PollEvents(Engine& e) override {
    g_phases.push_back("adding poll");
    if (!std::exchange(added, true)) e.AddSystem(std::make_unique<PhaseSystem>());
  }
  bool added = false;
};

TEST(FrameLoop, ASystemAddedInAPhaseTakesPartFromThatPhaseOn) {
  g_phases.clear();
  Engine e;
  e.AddSystem(std::make_unique<AddingSystem>());
  e.AddSystem(std::make_unique<EngineRecorder>());  // has none of the frame's hooks
  e.Frame(0.02);
  EXPECT_THAT(g_phases, ElementsAre("adding poll", "poll", "input", "physics", "tweens", "render",
                                    "present"));
  g_phases.clear();
  e.Frame(0.02);
  EXPECT_THAT(g_phases, ElementsAre("adding poll", "poll", "input", "physics", "tweens", "render",
                                    "present"));
}

TEST(FrameLoop, ASystemIsToldItsEngineOnceWhenAdded) {
  Engine e;
  auto& system = e.AddSystem(std::make_unique<EngineRecorder>());
  EXPECT_THAT(system.told, ElementsAre(&e));
  e.Frame(0.02);
  EXPECT_THAT(system.told, ElementsAre(&e)) << "frames hand the engine to the hooks, not again";
}

class OtherRecorder : public EngineRecorder {};

// Looked up by what it is: the first system of the type asked for, also after a lookup that
// found none and a system of that type was added since.
TEST(FrameLoop, ASystemIsFoundByTypeAsSystemsAreAdded) {
  Engine e;
  EXPECT_EQ(e.GetSystem<EngineRecorder>(), nullptr);
  auto& other = e.AddSystem(std::make_unique<OtherRecorder>());
  EXPECT_EQ(e.GetSystem<OtherRecorder>(), &other);
  EXPECT_EQ(e.GetSystem<EngineRecorder>(), &other) << "a derived system is one of its base";
  e.AddSystem(std::make_unique<EngineRecorder>());
  EXPECT_EQ(e.GetSystem<EngineRecorder>(), &other) << "the first of the type stays the first";
  EXPECT_EQ(e.GetSystem<PhaseSystem>(), nullptr);
  auto& phases = e.AddSystem(std::make_unique<PhaseSystem>());
  EXPECT_EQ(e.GetSystem<PhaseSystem>(), &phases);
}

TEST(FrameLoop, ClocksCapTheDeltaAndFixedStepsFollowScaledTime) {
  g_phases.clear();
  Engine e;
  e.CreateObject("o").AddComponent<PhaseComponent>();
  e.Frame(0);    // starts the component; fixed updates wait for its start like updates do
  e.Frame(5.0);  // a long stall counts as a third of a second
  EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime, 1.f / 3.f);
  EXPECT_DOUBLE_EQ(e.time().realtimeSinceStartup, 5.0);
  EXPECT_EQ(std::count(g_phases.begin(), g_phases.end(), "fixed"), 16);
  e.time().timeScale = 0;
  g_phases.clear();
  e.Frame(0.1);
  EXPECT_EQ(e.time().deltaTime, 0.f);
  EXPECT_EQ(std::count(g_phases.begin(), g_phases.end(), "fixed"), 0);
  EXPECT_EQ(e.time().frameCount, 3);
}

TEST(FrameLoop, PauseNoticeReachesComponentsAndFlushesTheStore) {
  g_phases.clear();
  vorlix_test::TempFolder temp;
  const auto file = temp / "prefs.json";
  Engine e;
  e.SetPrefs(PrefStore(file));
  e.CreateObject("o").AddComponent<PhaseComponent>();
  e.prefs().SetInt("LEVEL", 4);
  e.app().Post(Application::Notice::Pause);
  e.Frame(1.0 / 60);
  EXPECT_EQ(g_phases.front(), "paused");
  EXPECT_EQ(PrefStore(file).GetInt("LEVEL"), 4);
}

// The engine's own parts are made when first asked for, even from a hook in the middle of a
// frame's walk over the systems; a part made so takes its place in the rest of that frame: the
// application's notice posted in phase 1's polling is delivered in the same phase, and the input
// queued then is applied before the UI's pass.
class FirstAsker : public EngineSystem {
 public:
  void PollEvents(Engine& e) override {
    if (e.time().frameCount != 1) return;
    e.app().Post(Application::Notice::Quit);
    e.input().InjectKey(Key::Space, true);
  }
  void AfterInput(Engine& e) override { spaceSeen = spaceSeen || e.input().GetKeyDown(Key::Space); }
  bool spaceSeen = false;
};

TEST(FrameLoop, APartAskedForInsideAHookServesTheRestOfTheFrame) {
  Engine e;
  auto& asker = e.AddSystem(std::make_unique<FirstAsker>());
  e.Frame(1.0 / 60);
  EXPECT_TRUE(e.app().quitRequested());
  EXPECT_TRUE(asker.spaceSeen);
}

}  // namespace
}  // namespace engine
