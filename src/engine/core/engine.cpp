#include "engine/core/engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {

namespace {
// Every object of the subtree that is active in the hierarchy once `root` is, in pre-order.
void CollectActivating(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* c : root.transform().children())
    if (c->object().activeSelf()) CollectActivating(c->object(), out);
}

void CollectActive(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* c : root.transform().children())
    if (c->object().activeInHierarchy()) CollectActive(c->object(), out);
}

void CollectAll(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* c : root.transform().children()) CollectAll(c->object(), out);
}
}  // namespace

Engine::Engine() {
  Log::AttachClock(time_);
}

Engine::~Engine() {
  // Components get their OnDisable / OnDestroy (they unsubscribe from process-wide events
  // there) before the systems they may call go away.
  // Destroy marks every handle dead first, so hooks that destroy what is already going (a child
  // of a root) find it gone instead of queueing it a second time.
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->parent()) roots.push_back(o.get());
  for (SceneObject* r : roots) Destroy(*r);
  DestroyQueued();
  // A system's destructor that asks for another finds what is left.
  ending_ = true;
  foundSystems_.clear();
  for (auto& list : hookSystems_) list.clear();
  systems_.clear();
  for (auto& part : parts_) part.reset();
  Log::DetachClock(time_);
}

// ---- Objects ------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent,
                                  TransformMaker makeTransform) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), makeTransform));
  SceneObject& o = *objects_.back();
  if (parent) o.transform().SetParent(&parent->transform(), false);
  return o;
}

SceneObject& Engine::CreateFromRecipe(Recipe recipe) {
  auto shared = std::make_shared<const Recipe>(std::move(recipe));
  BuildScope scope(*this);
  SceneObject& o = (*shared)(*this);
  o.recipe_ = std::move(shared);
  return o;
}

SceneObject& Engine::Instantiate(const SceneObject& original, glm::vec3 position, float angle,
                                 SceneObject* parent) {
  BuildScope scope(*this);
  SceneObject* copy = nullptr;
  if (original.recipe_) {
    copy = &(*original.recipe_)(*this);
    copy->recipe_ = original.recipe_;
  } else {
    Log::Warn("cannot copy '{}': it was not made by a recipe; an empty object stands in",
              original.name());
    copy = &CreateObject(original.name());
  }
  copy->set_name(original.name() + "(Clone)");
  copy->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  copy->transform().SetPosition(position);
  copy->transform().SetAngle(angle);
  copy->SetActive(original.activeSelf());
  return *copy;
}

void Engine::Destroy(SceneObject& object) {
  // Dead without being queued itself: it goes with a destroyed ancestor, and may already have
  // been released when this is called from that ancestor's hooks.
  if (object.destroyQueued_ || !object.alive()) return;
  std::vector<SceneObject*> subtree;
  CollectAll(object, subtree);
  for (SceneObject* o : subtree) {
    o->MarkDead();
    o->transform().MarkDead();
    for (auto& c : o->components_) c->MarkDead();
  }
  object.destroyQueued_ = true;
  destroyQueue_.push_back(&object);
  // Routines end with the call, like the handles: none resumes on a destroyed object. One
  // that is running now (it destroyed its own object) ends at its next wait.
  for (SceneObject* o : subtree)
    for (auto& c : o->components_) c->StopAllRoutines();
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  object.transform().root().object().kept_ = true;
}

SceneObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->alive() && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

void Engine::ForEachActiveComponent(const std::function<void(Component&)>& f) {
  std::vector<Ref<Component>> targets;
  for (auto& o : objects_) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components_)
      if (c->created_) targets.emplace_back(c.get());
  }
  for (auto& c : targets)
    if (c) f(*c);
}

// ---- Lifecycle ----------------------------------------------------------------------------

Engine::BuildScope::BuildScope(Engine& e) : e_(e), uncaught_(std::uncaught_exceptions()) {
  ++e_.buildDepth_;
}

Engine::BuildScope::~BuildScope() noexcept(false) {
  if (--e_.buildDepth_ != 0) return;
  // Left by an exception from the build: running hooks now could throw again and end the
  // program, so the waiting objects are created when the next build ends instead.
  if (std::uncaught_exceptions() > uncaught_) return;
  // A hook's exception reaches the caller, as it does outside builds.
  e_.EndBuild();
}

void Engine::EndBuild() {
  auto pending = std::exchange(pendingBuild_, {});
  for (SceneObject* o : pending) o->pendingBuild_ = false;
  // Every component is created before any is enabled, so OnEnable may rely on the others'
  // OnCreate.
  for (SceneObject* o : pending) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->alive() || !o->activeInHierarchy()) break;
      Component& c = *o->components_[i];
      if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
      }
    }
  }
  for (SceneObject* o : pending) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->alive() || !o->activeInHierarchy()) break;
      Component& c = *o->components_[i];
      if (c.created_ && c.enabled_ && !c.enabledCalled_ && c.alive()) EnableComponent(c);
    }
  }
}

void Engine::Attached(Component& c) {
  SceneObject& o = c.object();
  if (!o.alive()) {
    // The object is destroyed: the component goes with it, never created.
    c.MarkDead();
    return;
  }
  c.order_ = nextOrder_++;
  if (!o.activeInHierarchy()) return;
  if (buildDepth_ > 0) {
    if (!o.pendingBuild_) {
      o.pendingBuild_ = true;
      pendingBuild_.push_back(&o);
    }
    return;
  }
  CreateAndEnable(c);
}

void Engine::CreateAndEnable(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (c.enabled_ && !c.enabledCalled_ && c.alive() && c.object().activeInHierarchy())
    EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
  c.enabledCalled_ = true;
  if (c.started_) {
    ListHooks(c);
  } else {
    if (!c.startQueued_) {
      c.startQueued_ = true;
      c.startOrder_ = nextStartOrder_++;
    }
    startList_.Insert(c.startOrder_, &c);
  }
  c.OnEnable();
}

void Engine::DisableComponent(Component& c) {
  c.enabledCalled_ = false;
  updateList_.Remove(c.order_);
  lateUpdateList_.Remove(c.order_);
  fixedUpdateList_.Remove(c.order_);
  // It keeps its place in the start order for when it is enabled again.
  if (c.startQueued_) startList_.Remove(c.startOrder_);
  c.OnDisable();
}

void Engine::ListHooks(Component& c) {
  if (c.hooks_ & Component::kHookUpdate) updateList_.Insert(c.order_, &c);
  if (c.hooks_ & Component::kHookLateUpdate) lateUpdateList_.Insert(c.order_, &c);
  if (c.hooks_ & Component::kHookFixedUpdate) fixedUpdateList_.Insert(c.order_, &c);
}

void Engine::Activated(SceneObject& root) {
  std::vector<SceneObject*> objects;
  CollectActivating(root, objects);
  for (SceneObject* o : objects) o->activeInHierarchy_ = true;
  for (SceneObject* o : objects) {
    if (buildDepth_ > 0) {
      if (!o->pendingBuild_ && !o->components_.empty()) {
        o->pendingBuild_ = true;
        pendingBuild_.push_back(o);
      }
      continue;
    }
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      // A hook may have deactivated or destroyed what comes next.
      if (!o->activeInHierarchy() || !o->alive()) break;
      CreateAndEnable(*o->components_[i]);
    }
  }
}

void Engine::Deactivated(SceneObject& root) {
  std::vector<SceneObject*> objects;
  CollectActive(root, objects);
  for (SceneObject* o : objects) o->activeInHierarchy_ = false;
  for (SceneObject* o : objects) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      // A hook may have turned this object back on: what it enabled stays enabled.
      if (o->activeInHierarchy()) break;
      Component& c = *o->components_[i];
      // Routines end before OnDisable, so that those a reactivation starts survive.
      c.StopAllRoutines();
      if (c.enabledCalled_) DisableComponent(c);
    }
  }
}

void Engine::DestroyQueued() {
  while (!destroyQueue_.empty()) {
    auto queue = std::exchange(destroyQueue_, {});
    std::vector<SceneObject*> doomed;
    for (SceneObject* root : queue) {
      // Hooks first, with the hierarchy intact; a hook may queue more destruction.
      std::vector<SceneObject*> subtree;
      CollectAll(*root, subtree);
      for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          if (c.enabledCalled_) DisableComponent(c);
          c.StopAllRoutines();
        }
      }
      for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          if (c.created_) {
            c.created_ = false;
            c.OnDestroy();
          }
          c.StopAllRoutines();
        }
      }
      doomed.insert(doomed.end(), subtree.begin(), subtree.end());
    }
    // Marked on the objects themselves: a component is doomed with its object.
    for (SceneObject* o : doomed) o->doomed_ = true;
    auto dropDoomed = [](HookList& list) {
      list.RemoveIf([](Component* c) { return c->object_->doomed_; });
    };
    dropDoomed(updateList_);
    dropDoomed(lateUpdateList_);
    dropDoomed(fixedUpdateList_);
    dropDoomed(startList_);
    std::erase_if(pendingBuild_, [](SceneObject* o) { return o->doomed_; });
    // Detach each doomed subtree from a surviving parent, then cut the links inside it.
    for (SceneObject* o : doomed) {
      Transform* p = o->transform().parent();
      if (p && !p->object().doomed_) o->transform().Detach();
    }
    for (SceneObject* o : doomed) {
      o->transform().parent_ = nullptr;
      o->transform().children_.clear();
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->doomed_; });
  }
}

// ---- Scenes -------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

std::vector<std::string> Engine::sceneNames() const {
  std::vector<std::string> names;
  for (auto& [name, builder] : scenes_) names.push_back(name);
  return names;
}

void Engine::LoadScene(std::string name) {
  if (!HasScene(name)) {
    Log::Warn("scene '{}' is not registered; load ignored", name);
    return;
  }
  requestedScene_ = std::move(name);
  loadRequested_ = true;
}

void Engine::PerformSceneLoad() {
  loadRequested_ = false;
  for (auto& s : systems_) s->BeforeSceneUnload(*this);
  for (auto& o : objects_) {
    if (o->parent() || o->destroyQueued_) continue;
    if (o->kept_) continue;
    Destroy(*o);
  }
  DestroyQueued();
  sceneName_ = requestedScene_;
  ++sceneLoads_;
  Log::Trace("scene {} loaded", sceneName_);
  auto it = scenes_.find(sceneName_);
  BuildScope scope(*this);
  it->second(*this);
}

}  // namespace engine
