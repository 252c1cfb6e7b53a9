#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/fast_cast.h"
#include "engine/core/hook_list.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// The engine's own parts that folders above core define; the engine knows them by name only.
class InputState;   // engine/input/input_state.h
class PrefStore;    // engine/prefs/pref_store.h
class Application;  // engine/platform/application.h

/// Builds a scene's objects into the engine. Field values are set here, before creation runs.
using SceneBuilder = std::function<void(Engine&)>;

/// The world and its services: every scene object, the clocks, the random generator, input,
/// the preference store, the application services, the routine scheduler, the registered
/// scenes and systems. Each engine owns its services; nothing reaches them but through it (a
/// component through `engine()`, a system through the engine it was added to).
/// One frame is `Frame(realDelta)`; its order is written down in frame_loop.cpp.
///
/// The ground floor: this folder includes and links nothing of the engine's other folders.
/// The input state, the store and the application services are defined above it and are
/// engine systems kept in fixed slots: each is made, with its defaults, the first time anyone
/// asks for it, by the code that asks (which includes its header; the template parameter only
/// defers the body to that code), and does its frame work through its EngineSystem hooks.
/// Until then nothing is there to read or save, which is what a fresh one would give.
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
  template <class T = InputState>
  T& input() {
    static_assert(std::is_same_v<T, InputState>, "the template parameter only defers the body");
    return Part<T>(kInputPart);
  }
  template <class T = InputState>
  const T& input() const {
    static_assert(std::is_same_v<T, InputState>, "the template parameter only defers the body");
    return Part<T>(kInputPart);
  }
  template <class T = PrefStore>
  T& prefs() {
    static_assert(std::is_same_v<T, PrefStore>, "the template parameter only defers the body");
    return Part<T>(kPrefsPart);
  }
  /// Replaces the store (the app opens the file, tests give a temporary one).
  template <class T = PrefStore>
  void SetPrefs(T store) {
    prefs<T>() = std::move(store);
  }
  template <class T = Application>
  T& app() {
    static_assert(std::is_same_v<T, Application>, "the template parameter only defers the body");
    return Part<T>(kApplicationPart);
  }
  RoutineScheduler& routines() { return routines_; }
  bool headless = true;

  // Objects.
  /// A new active root (or child of `parent`) object, with the transform `makeTransform` makes
  /// (none: a plain Transform; the UI's objects are made by CreateUIObject in ui/).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr,
                            TransformMaker makeTransform = nullptr);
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

  /// The slots of the parts, in the order their hooks run, all before the added systems': the
  /// application first, so that its notices come before any other service's.
  enum PartSlot : std::size_t { kApplicationPart, kInputPart, kPrefsPart, kPartCount };
  template <class T>
  T& Part(PartSlot slot) const;
  /// Calls `f` for every part made so far, then for every added system, in hook order.
  template <class F>
  void ForEachSystem(F&& f);
  /// The same for one per-frame hook, passing over the systems that leave it to the base.
  template <class F>
  void ForEachSystem(EngineSystem::Hook hook, F&& f);

  // Lifecycle, used by SceneObject and Component.
  void Attached(Component& c);
  void Activated(SceneObject& root);
  void Deactivated(SceneObject& root);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void CreateAndEnable(Component& c);
  void EndBuild();
  /// Puts a started, enabled component on the lists of the per-frame hooks it has.
  void ListHooks(Component& c);

  // Frame phases (frame_loop.cpp).
  void PerformSceneLoad();
  void AdvanceClocks(double realDelta);
  void RunFixedSteps();
  void RunStarts();
  void RunHook(HookList& list, unsigned bit, void (Component::*hook)());
  void DestroyQueued();
  void DestroyNow(SceneObject& object);

  Time time_;
  Random random_;
  Screen screen_;
  RoutineScheduler routines_{time_};

  std::vector<std::unique_ptr<SceneObject>> objects_;
  HookList updateList_, lateUpdateList_, fixedUpdateList_;
  // Enabled components waiting for their OnStart, in the order they were first enabled.
  HookList startList_;
  std::uint64_t nextOrder_ = 1, nextStartOrder_ = 1;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<SceneObject*> pendingBuild_;
  int buildDepth_ = 0;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string sceneName_;
  std::string requestedScene_;
  bool loadRequested_ = false;
  int sceneLoads_ = 0;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  // For each per-frame hook, the added systems not yet found to leave it to the base.
  std::array<std::vector<EngineSystem*>, EngineSystem::kHookCount> hookSystems_;
  // What GetSystem found, by the type asked for. Systems are only ever added, and stay until
  // the engine ends, so the first of a type stays the first; a type not found is not kept (a
  // system of it may be added later).
  struct FoundSystem {
    const std::type_info* type;
    void* system;
  };
  mutable std::vector<FoundSystem> foundSystems_;
  bool ending_ = false;  // the systems are going: nothing found is kept
  // Made on first use (Part), even through a const engine; they go after the systems, which
  // may hold onto them (input holds, the store's last save).
  mutable std::array<std::unique_ptr<EngineSystem>, kPartCount> parts_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool quitNotified_ = false;
};

template <class T>
T& Engine::Part(PartSlot slot) const {
  static_assert(std::is_base_of_v<EngineSystem, T>, "a part of the engine is an engine system");
  auto& part = parts_[slot];
  if (!part) {
    part = std::make_unique<T>();
    part->Added(const_cast<Engine&>(*this));
  }
  return static_cast<T&>(*part);
}

template <class F>
void Engine::ForEachSystem(F&& f) {
  // By index: a part may be made, or a system added, by a hook of this very walk.
  for (std::size_t i = 0; i < kPartCount; ++i)
    if (parts_[i]) f(*parts_[i]);
  for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
}

template <class F>
void Engine::ForEachSystem(EngineSystem::Hook hook, F&& f) {
  const unsigned bit = 1u << hook;
  for (std::size_t i = 0; i < kPartCount; ++i)
    if (parts_[i] && !(parts_[i]->unused_ & bit)) f(*parts_[i]);
  // The systems that may have the hook, in the order they were added; one added by a hook of
  // this walk is at the end and is called in it too. Those found to leave it go afterwards.
  std::vector<EngineSystem*>& list = hookSystems_[hook];
  bool left = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EngineSystem& s = *list[i];
    f(s);
    left = left || (s.unused_ & bit);
  }
  if (left) std::erase_if(list, [bit](const EngineSystem* s) { return (s->unused_ & bit) != 0; });
}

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
  for (auto& list : hookSystems_) list.push_back(system.get());
  systems_.push_back(std::move(system));
  static_cast<EngineSystem&>(ref).Added(*this);
  return ref;
}

template <class T>
T* Engine::GetSystem() const {
  const std::type_info* type = &typeid(T);
  for (const FoundSystem& f : foundSystems_)
    if (f.type == type) return static_cast<T*>(f.system);
  for (auto& s : systems_) {
    if (auto* t = FastCast<T*>(s.get())) {
      if (!ending_) foundSystems_.push_back({type, const_cast<void*>(static_cast<const void*>(t))});
      return t;
    }
  }
  return nullptr;
}

}  // namespace engine
