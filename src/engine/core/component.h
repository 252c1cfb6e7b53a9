#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;

/// Behaviour attached to a scene object; owned by that object.
///
/// Hooks, all optional, called by the engine on the main thread:
/// - OnCreate: once, when the object is first active in the hierarchy (at once, or when the
///   scene or copy that made it is complete, so that the builder's field values are in place);
/// - OnEnable / OnDisable: whenever the component becomes active-and-enabled or stops being so;
/// - OnStart: once, in the start phase of the first frame in which it is active and enabled,
///   before its first OnUpdate (activated and deactivated within one frame never starts);
/// - OnUpdate, OnLateUpdate, OnFixedUpdate: every frame / fixed step while started and enabled;
/// - OnDestroy: once, at the end of the update step in which the object was destroyed, if it
///   was ever created;
/// - application notifications, and contact hooks from the physics step.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  /// Enabled, on an object that is active in the hierarchy, and created.
  bool isActiveAndEnabled() const { return enabledCalled_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  /// Starts a routine on this component; it runs at once up to its first wait. A component
  /// whose object is inactive cannot start routines: the routine is dropped and logged.
  void StartRoutine(Routine routine);
  /// Starts the routine registered under `name`; false (and a log line) when none is.
  bool StartRoutine(std::string_view name);
  /// Ends every routine of this component. Safe from inside one of them: the running routine
  /// ends at its next wait.
  void StopAllRoutines();
  int routineCount() const { return routineCount_; }

 protected:
  /// Registers a routine operation under a name, for `StartRoutine(name)`.
  void RegisterRoutine(std::string name, std::function<Routine()> factory);

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  // The base versions of the per-frame hooks take the component off that hook's list, so a
  // type that does not override one costs nothing after its first call.
  virtual void OnUpdate() { hooks_ &= ~kHookUpdate; }
  virtual void OnLateUpdate() { hooks_ &= ~kHookLateUpdate; }
  virtual void OnFixedUpdate() { hooks_ &= ~kHookFixedUpdate; }
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(SceneObject& /*other*/) {}
  virtual void OnCollisionStay(SceneObject& /*other*/) {}
  virtual void OnTriggerEnter(SceneObject& /*other*/) {}
  virtual void OnTriggerStay(SceneObject& /*other*/) {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend class RoutineScheduler;
  friend class ComponentHooks;

  SceneObject* object_ = nullptr;
  std::map<std::string, std::function<Routine()>, std::less<>> namedRoutines_;
  int routineCount_ = 0;
  enum : unsigned { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };
  unsigned hooks_ = kHookUpdate | kHookLateUpdate | kHookFixedUpdate;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  std::uint64_t order_ = 0;       // when it was attached: its place in the hook lists
  std::uint64_t startOrder_ = 0;  // when it was first enabled: its place in the start list
};

/// Calls the protected contact hooks from engine systems (the physics step).
class ComponentHooks {
 public:
  static void CollisionEnter(Component& c, SceneObject& o) { c.OnCollisionEnter(o); }
  static void CollisionStay(Component& c, SceneObject& o) { c.OnCollisionStay(o); }
  static void TriggerEnter(Component& c, SceneObject& o) { c.OnTriggerEnter(o); }
  static void TriggerStay(Component& c, SceneObject& o) { c.OnTriggerStay(o); }
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

}  // namespace engine
