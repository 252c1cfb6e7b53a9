#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

float NormalizeAngle(float degrees) {
  // Within a turn either way fmod gives the angle itself, exactly (its sign of zero too), and
  // within two turns the angle less one turn, which the subtraction gives exactly as well
  // (but at -360, where fmod gives -0): that is where nearly every angle is, a sum of two
  // normalised ones included, and the call is saved.
  float a;
  if (std::fabs(degrees) < 360.f)
    a = degrees;
  else if (degrees >= 360.f && degrees < 720.f)
    a = degrees - 360.f;
  else if (degrees > -720.f && degrees < -360.f)
    a = degrees + 360.f;
  else
    a = std::fmod(degrees, 360.f);
  if (a < 0.f) a += 360.f;
  if (a >= 360.f) a -= 360.f;  // fmod of a tiny negative can round up to 360
  return a;
}

namespace {

// The very same value, bit for bit (a signed zero or a NaN is a change): setting it again
// leaves the matrices as they are. Compared through memcpy: the web build's library has no
// std::bit_cast.
bool SameBits(float a, float b) {
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}
bool SameBits(glm::vec3 a, glm::vec3 b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace

// Links inside a subtree that is destroyed together die with it; the engine detaches the
// subtree's root from its parent before releasing it.
Transform::~Transform() = default;

void Transform::MarkDirty() {
  // A clean transform has a clean parent chain, so a dirty one has only dirty descendants.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(glm::vec3 p) {
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  localStale_ = true;
  MarkDirty();
}

void Transform::SetLocalAngle(float degrees) {
  const float a = NormalizeAngle(degrees);
  if (SameBits(a, localAngle_)) return;
  localAngle_ = a;
  localStale_ = true;
  MarkDirty();
}

void Transform::SetLocalScale(glm::vec3 s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  localStale_ = true;
  MarkDirty();
}

const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    if (localStale_) {
      local_ = glm::translate(glm::mat4(1.f), localPosition_);
      local_ = glm::rotate(local_, glm::radians(localAngle_), glm::vec3(0.f, 0.f, 1.f));
      local_ = glm::scale(local_, localScale_);
      localStale_ = false;
    }
    world_ = parent_ ? parent_->localToWorld() * local_ : local_;
    dirty_ = false;
    inverseStale_ = true;
  }
  return world_;
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorld()[3]);
}

void Transform::SetPosition(glm::vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

float Transform::angle() const {
  float a = localAngle_;
  for (Transform* t = parent_; t; t = t->parent_) a += t->localAngle_;
  return NormalizeAngle(a);
}

void Transform::SetAngle(float degrees) {
  SetLocalAngle(parent_ ? degrees - parent_->angle() : degrees);
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  const glm::mat4& toWorld = localToWorld();
  if (inverseStale_) {
    inverse_ = glm::inverse(toWorld);
    inverseStale_ = false;
  }
  return glm::vec3(inverse_ * glm::vec4(world, 1.f));
}

void Transform::Detach() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  if (parent && !parent->alive()) {
    // It is released at the end of the update step; a new child would keep a dangling parent.
    Log::Warn("'{}' not moved under '{}': that object is destroyed", owner_->name(),
              parent->object().name());
    return;
  }
  const glm::vec3 worldPos = position();
  const float worldAngle = angle();
  const glm::vec3 worldScale = lossyScale();
  Detach();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  dirty_ = false;  // forces the mark below to reach the descendants
  MarkDirty();
  if (keepWorld) {
    glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
    for (int i = 0; i < 3; ++i) {
      if (parentScale[i] != 0.f) localScale_[i] = worldScale[i] / parentScale[i];
    }
    localStale_ = true;
    SetAngle(worldAngle);
    SetPosition(worldPos);
  }
  owner_->RefreshHierarchyActive();
}

Transform& Transform::GetChild(int index) const {
  return *children_.at(static_cast<std::size_t>(index));
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->object().name() == name) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
