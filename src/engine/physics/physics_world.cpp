#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <glm/trigonometric.hpp>

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contact_hooks.h"

namespace engine {

namespace {

Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetBody()->GetUserData().pointer);
}

void WriteShape(b2Shape& target, const ColliderShape& s) {
  if (s.kind == ColliderShape::Kind::Circle)
    static_cast<b2CircleShape&>(target).m_radius = s.radius;
  else
    static_cast<b2PolygonShape&>(target).SetAsBox(s.halfExtents.x, s.halfExtents.y);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0.f, 0.f))) {
  world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders that outlive the world see a dead handle; their bodies go with the b2World.
  MarkDead();
  for (Collider2D* c : colliders_) {
    c->body_ = nullptr;
    c->serial_ = 0;
  }
}

void PhysicsWorld::Add(Collider2D& c) {
  if (c.body_) return;
  const Transform& t = c.transform();
  c.shape_ = c.WorldShape(t.lossyScale());
  const glm::vec3 centre = t.TransformPoint(glm::vec3(c.offset, 0.f));

  b2BodyDef def;
  // Dynamic, because Box2D pairs no two bodies that are both static or kinematic; with no
  // gravity, no force and sensor fixtures only it still never moves by itself.
  def.type = b2_dynamicBody;
  def.position.Set(centre.x, centre.y);
  def.angle = glm::radians(t.angle());
  def.allowSleep = false;
  def.gravityScale = 0;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  b2Body* body = world_->CreateBody(&def);

  b2CircleShape circle;
  b2PolygonShape box;
  b2Shape* shape = &circle;
  if (c.shape_.kind == ColliderShape::Kind::Box) shape = &box;
  WriteShape(*shape, c.shape_);
  b2FixtureDef fixture;
  fixture.shape = shape;
  fixture.isSensor = true;
  fixture.density = 0;
  body->CreateFixture(&fixture);

  c.body_ = body;
  c.serial_ = nextSerial_++;
  c.world_ = this;
  colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider2D& c) {
  if (!c.body_) return;
  const std::uint64_t serial = c.serial_;
  world_->DestroyBody(c.body_);
  c.body_ = nullptr;
  c.serial_ = 0;
  std::erase(colliders_, &c);
  std::erase_if(touching_, [serial](const Pair& p) { return p.a == serial || p.b == serial; });
}

void PhysicsWorld::CopyPose(Collider2D& c) {
  const Transform& t = c.transform();
  const ColliderShape shape = c.WorldShape(t.lossyScale());
  const glm::vec3 centre = t.TransformPoint(glm::vec3(c.offset, 0.f));
  const b2Vec2 position(centre.x, centre.y);
  const float angle = glm::radians(t.angle());
  b2Body& body = *c.body_;
  const bool reshaped = !(shape == c.shape_);
  if (reshaped) {
    WriteShape(*body.GetFixtureList()->GetShape(), shape);
    c.shape_ = shape;
  }
  // SetTransform also refreshes the broad-phase bounds, which a new shape needs.
  if (reshaped || body.GetPosition() != position || body.GetAngle() != angle)
    body.SetTransform(position, angle);
  body.SetLinearVelocity(b2Vec2_zero);
  body.SetAngularVelocity(0);
}

std::vector<PhysicsWorld::Pair> PhysicsWorld::CollectTouching() const {
  std::vector<Pair> current;
  for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
    if (!k->IsTouching() || !k->IsEnabled()) continue;
    if (!k->GetFixtureA()->GetBody()->IsEnabled() || !k->GetFixtureB()->GetBody()->IsEnabled())
      continue;
    Collider2D* a = ColliderOf(k->GetFixtureA());
    Collider2D* b = ColliderOf(k->GetFixtureB());
    if (!a->alive() || !b->alive() || !a->isActiveAndEnabled() || !b->isActiveAndEnabled())
      continue;
    if (!a->attachedRigidbody() && !b->attachedRigidbody()) continue;
    if (a->serial_ > b->serial_) std::swap(a, b);
    current.push_back({a->serial_, b->serial_, Ref<Collider2D>(a), Ref<Collider2D>(b), false});
  }
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end(),
                            [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
                current.end());
  for (Pair& p : current) p.enter = !std::binary_search(touching_.begin(), touching_.end(), p);
  return current;
}

bool PhysicsWorld::Live(const Pair& p) const {
  return p.colliderA && p.colliderB && p.colliderA->serial_ == p.a && p.colliderB->serial_ == p.b;
}

bool PhysicsWorld::AreTouching(const Collider2D& a, const Collider2D& b) const {
  if (!a.body_ || !b.body_) return false;
  Pair key;
  key.a = std::min(a.serial_, b.serial_);
  key.b = std::max(a.serial_, b.serial_);
  return std::binary_search(touching_.begin(), touching_.end(), key);
}

void PhysicsWorld::Deliver(const Pair& p, Collider2D& self, Collider2D& other, bool trigger) {
  Ref<SceneObject> otherObject(other.object());
  // A hook may add components, switch contacts off or destroy objects: the list is a copy
  // of handles, and the pair is checked before every call.
  std::vector<Ref<Component>> receivers;
  receivers.reserve(self.object().components().size());
  for (const auto& c : self.object().components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& c : receivers) {
    if (!Live(p) || !otherObject) return;
    if (!c || !c->isActiveAndEnabled()) continue;
    physics_detail::CallContactHook(*c, *otherObject, trigger, p.enter);
  }
}

void PhysicsWorld::FixedStep(Engine&, float) {
  // A collider whose object was destroyed in this update step keeps its body until its
  // OnDisable at the step's end; its contacts end now.
  for (std::size_t i = colliders_.size(); i-- > 0;) {
    Collider2D& c = *colliders_[i];
    if (!c.alive())
      Remove(c);
    else
      CopyPose(c);
  }
  // Bodies never move by themselves, so a whole b2World::Step (islands, integration, the
  // solver's timers) is work for nothing: contacts need only the two passes the step runs for
  // them, new pairs from the moved proxies, then the narrow phase. The manager is the world's
  // own (not const); Box2D hands it out read-only only to keep casual callers off it.
  auto& contacts = const_cast<b2ContactManager&>(world_->GetContactManager());
  contacts.FindNewContacts();
  contacts.Collide();
  const std::vector<Pair> pairs = CollectTouching();
  touching_ = pairs;
  for (const Pair& p : pairs) {
    if (!Live(p)) continue;
    const bool trigger = p.colliderA->isTrigger || p.colliderB->isTrigger;
    Deliver(p, *p.colliderA, *p.colliderB, trigger);
    if (Live(p)) Deliver(p, *p.colliderB, *p.colliderA, trigger);
  }
}

PhysicsWorld& InstallPhysics(Engine& engine) {
  if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
  PhysicsWorld& world = engine.AddSystem(std::make_unique<PhysicsWorld>());
  std::vector<Collider2D*> existing;
  engine.FindAll(existing);
  for (Collider2D* c : existing)
    if (c->isActiveAndEnabled()) world.Add(*c);
  return world;
}

}  // namespace engine
