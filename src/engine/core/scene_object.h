#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/fast_cast.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Engine;

/// What rebuilds an object: a scene builder's function that makes the object (with its
/// children and components) and returns it. Objects made by a recipe can be copied.
using Recipe = std::function<SceneObject&(Engine&)>;

/// Makes the transform of a new object. The UI layer gives the maker of its RectTransform
/// (CreateUIObject in engine/ui/rect_transform.h); without one an object gets a plain
/// Transform.
using TransformMaker = std::unique_ptr<Transform> (*)(SceneObject& object);

/// A named node of a scene: active flag, transform, components. Owned by the engine's world;
/// everyone else holds a Ref.
class SceneObject : public Object {
 public:
  SceneObject(Engine& engine, std::string name, TransformMaker makeTransform = nullptr);
  ~SceneObject() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  Transform& transform() const { return *transform_; }
  /// The transform as the kind the object was made with (a RectTransform for a UI object), or
  /// nullptr when it is another kind.
  template <class T>
  T* transformAs() const {
    return FastCast<T*>(transform_.get());
  }

  /// The object's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Own flag and every ancestor's.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Runs creation, enabling and disabling of the components below at once. Deactivating ends
  /// every routine of every component that goes inactive.
  void SetActive(bool active);

  /// Adds a component. On an active object outside a scene build it is created and enabled at
  /// once; otherwise that waits for the build's end or the object's first activation.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Hierarchy, through the transform.
  SceneObject* parent() const;
  int childCount() const { return transform_->childCount(); }
  SceneObject& GetChild(int index) const;
  /// The first direct child with that name (active or not), or nullptr.
  SceneObject* FindChild(std::string_view name) const;

  /// True when the object was made by a recipe and can be copied.
  bool hasRecipe() const { return recipe_ != nullptr; }
  const std::shared_ptr<const Recipe>& recipe() const { return recipe_; }

  /// Marked to survive scene loads (applies through its root).
  bool keptAcrossLoads() const { return kept_; }

 private:
  friend class Engine;
  friend class Transform;
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshHierarchyActive();

  Engine* engine_;
  std::string name_;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const Recipe> recipe_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool kept_ = false;
  bool destroyQueued_ = false;
  bool doomed_ = false;        // released at the end of the destruction pass under way
  bool pendingBuild_ = false;  // waits in the engine's list for the end of a build
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  AttachComponent(std::move(owned));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = FastCast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (auto* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* t = FastCast<T*>(c.get())) out.push_back(t);
  for (Transform* child : transform_->children())
    child->object().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
