#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/fast_cast.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"

namespace engine {

/// Builds a scene's objects into the engine. Field values are set here, before creation runs.
using SceneBuilder = std::function<void(Engine&)>;

/// The world and its services: every scene object, the clocks, the random generator, input,
/// the preference store, the application services, the routine scheduler, the registered
/// scenes and systems. Each engine owns its services; nothing reaches them but through it (a
/// component through `engine()`, a system through the engine it was added to).
/// One frame is `Frame(realDelta)`; its order is written down in frame_loop.cpp.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  PrefStore& prefs() { return prefs_; }
  /// Replaces the store (the app opens the file, tests give a temporary one).
  void SetPrefs(PrefStore store) { prefs_ = std::move(store); }
  Application& app() { return *app_; }
  RoutineScheduler& routines() { return routines_; }
  bool headless = true;

  // Objects.
  /// A new active root (or child of `parent`) object.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// As CreateObject, with a RectTransform (a UI object). Defined by the UI layer
  /// (engine/ui/rect_transform.cpp), which owns RectTransform.
  SceneObject& CreateUIObject(std::string name, SceneObject* parent = nullptr);
  /// Builds an object by `recipe` and remembers the recipe, so that the object can be copied.
  SceneObject& CreateFromRecipe(Recipe recipe);
  /// A copy of `original`, made by running its recipe again: its children, components and
  /// field values as the recipe makes them, references inside the copy to the copy's own parts
  /// and references outside it unchanged. Placed at `position` with rotation `angle` under
  /// `parent` (none: a root). The copy's own active flag is the original's. Creation and
  /// enabling of its components run when the copy is complete.
  SceneObject& Instantiate(const SceneObject& original, glm::vec3 position = {}, float angle = 0,
                           SceneObject* parent = nullptr);
  /// Handles test false at once; hooks run and memory goes at the end of the update step.
  void Destroy(SceneObject& object);
  /// Keeps the object's root across scene loads.
  void DontDestroyOnLoad(SceneObject& object);

  /// First object, active in the hierarchy, with this name; nullptr when none.
  SceneObject* Find(std::string_view name) const;
  /// First component of type T on an object active in the hierarchy, in creation order.
  template <class T>
  T* FindFirst() const;
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive = false) const;
  std::size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  /// While a scope lives, creation and enabling of new components waits; when the outermost
  /// scope ends, every waiting component of an active object gets OnCreate (in creation order),
  /// then OnEnable (in the same order).
  class BuildScope {
   public:
    explicit BuildScope(Engine& e);
    /// Runs the waiting creation and enabling; exceptions from those hooks propagate.
    ~BuildScope() noexcept(false);
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& e_;
    int uncaught_;
  };

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> sceneNames() const;
  /// Asks for a load; it is carried out at the start of the next frame.
  void LoadScene(std::string name);
  const std::string& sceneName() const { return sceneName_; }
  int sceneLoadCount() const { return sceneLoads_; }

  // Systems.
  /// Takes the system and tells it, once, which engine it belongs to (EngineSystem::Added).
  template <class T>
  T& AddSystem(std::unique_ptr<T> system);
  /// The system of type T, or nullptr.
  template <class T>
  T* GetSystem() const;

  /// One frame of `realDelta` seconds of real time.
  void Frame(double realDelta);
  /// A frame is in progress (between its first and last phase).
  bool inFrame() const { return inFrame_; }

  /// Tells the components the application ends (OnApplicationQuit), once.
  void NotifyQuit();
  /// OnApplicationPause / OnApplicationFocus of every active component.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  /// A normal end of the process: the quit notification, then the store is saved and every
  /// save is on disk.
  void Shutdown();
  /// The runtime's unload of unused assets: every system frees its caches of what nothing on
  /// screen uses now (EngineSystem::UnloadUnusedAssets); the trace says how much went.
  /// Nothing the game holds is touched. Returns the number of cached things freed.
  std::size_t UnloadUnusedAssets();

  /// Calls `f` for every created component of an object active in the hierarchy.
  void ForEachActiveComponent(const std::function<void(Component&)>& f);

 private:
  friend class SceneObject;
  friend class Component;

  /// CreateObject with the transform `makeTransform` makes (none: a plain Transform).
  SceneObject& CreateObjectWith(std::string name, SceneObject* parent,
                                TransformMaker makeTransform);

  // Lifecycle, used by SceneObject and Component.
  void Attached(Component& c);
  void Activated(SceneObject& root);
  void Deactivated(SceneObject& root);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void CreateAndEnable(Component& c);
  void EndBuild();

  // Frame phases (frame_loop.cpp).
  void PerformSceneLoad();
  void AdvanceClocks(double realDelta);
  void RunFixedSteps();
  void RunStarts();
  void RunHook(std::vector<Component*>& list, unsigned bit, void (Component::*hook)());
  void DestroyQueued();
  void DestroyNow(SceneObject& object);

  Time time_;
  Random random_;
  Screen screen_;
  InputState input_;
  PrefStore prefs_;
  Application* app_;  // the first of systems_
  RoutineScheduler routines_{time_};

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> updateList_, lateUpdateList_, fixedUpdateList_, startList_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<SceneObject*> pendingBuild_;
  int buildDepth_ = 0;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string sceneName_;
  std::string requestedScene_;
  bool loadRequested_ = false;
  int sceneLoads_ = 0;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool quitNotified_ = false;
};

template <class T>
T* Engine::FindFirst() const {
  for (auto& o : objects_) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void Engine::FindAll(std::vector<T*>& out, bool includeInactive) const {
  for (auto& o : objects_) {
    if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (auto& c : o->components())
      if (auto* t = FastCast<T*>(c.get())) out.push_back(t);
  }
}

template <class T>
T& Engine::AddSystem(std::unique_ptr<T> system) {
  T& ref = *system;
  systems_.push_back(std::move(system));
  static_cast<EngineSystem&>(ref).Added(*this);
  return ref;
}

template <class T>
T* Engine::GetSystem() const {
  for (auto& s : systems_)
    if (auto* t = FastCast<T*>(s.get())) return t;
  return nullptr;
}

}  // namespace engine
