/*
 * Hierarchy lookups go through the transform and map back to objects, so no parent or child links
 * are kept here. Changes of effective active state and newly attached components are handed to the
 * engine.
 */
#include "engine/core/scene_object.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

// The maker receives a half-built object: engine and name are set, components and flags are not.
SceneObject::SceneObject(Engine& engine, std::string name, TransformMaker makeTransform)
    : engine_(&engine),
      name_(std::move(name)),
      transform_(makeTransform ? makeTransform(*this) : std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
  components_.clear();
  transform_.reset();
}

SceneObject* SceneObject::parent() const {
  Transform* p = transform_->parent();
  return p ? &p->object() : nullptr;
}

SceneObject& SceneObject::GetChild(int index) const {
  return transform_->GetChild(index).object();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  Transform* t = transform_->Find(name);
  return t ? &t->object() : nullptr;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  SceneObject* p = parent();
  // Under an inactive parent the effective state stays false, so just the own flag changes.
  if (p && !p->activeInHierarchy_) return;
  if (active)
    engine_->Activated(*this);
  else
    engine_->Deactivated(*this);
}

void SceneObject::RefreshHierarchyActive() {
  SceneObject* p = parent();
  bool shouldBe = activeSelf_ && (!p || p->activeInHierarchy_);
  if (shouldBe == activeInHierarchy_) return;
  if (shouldBe)
    engine_->Activated(*this);
  else
    engine_->Deactivated(*this);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  // Taken before the move, which leaves `c` null.
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->Attached(ref);
}

}  // namespace engine
