/*
 * Maps template names to object pools behind one instance built on first use. A pool has to be
 * created before GetObject or GetObjects names it, since both go through PoolNamed, which throws
 * for an unknown name.
 */
#include "core/object_pooling_manager.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace Quorvel::ABC {

std::atomic<ObjectPoolingManager*> ObjectPoolingManager::instance{nullptr};
std::unique_ptr<ObjectPoolingManager> ObjectPoolingManager::owner;
std::mutex ObjectPoolingManager::syncRoot;

ObjectPoolingManager& ObjectPoolingManager::Instance() {
  // This acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees a fully built registry.
  if (ObjectPoolingManager* existing = instance.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::mutex> lock(syncRoot);
  // Another thread may have built the registry while this one waited for the lock.
  if (instance.load(std::memory_order_relaxed) == nullptr) {
    owner = std::make_unique<ObjectPoolingManager>(Key{});
    instance.store(owner.get(), std::memory_order_release);
  }
  return *instance.load(std::memory_order_relaxed);
}

bool ObjectPoolingManager::CreatePool(engine::SceneObject& objToPool, int initialPoolSize,
                                      int maxPoolSize) {
  const std::string& key = objToPool.name();
  // Tested before the pool is built, because ObjectPool's constructor already puts copies into the
  // world and a duplicate name must not leave them there.
  if (objectPools.contains(key)) return false;
  objectPools.emplace(key, ObjectPool(objToPool, initialPoolSize, maxPoolSize));
  return true;
}

bool ObjectPoolingManager::CreatePool(engine::Transform& objToPool, int initialPoolSize,
                                      int maxPoolSize) {
  return CreatePool(objToPool.object(), initialPoolSize, maxPoolSize);
}

engine::Ref<engine::SceneObject> ObjectPoolingManager::GetObject(std::string_view objName) {
  return PoolNamed(objName).GetObject();
}

const ObjectPoolingManager::Objects& ObjectPoolingManager::GetObjects(std::string_view objName) {
  return PoolNamed(objName).pooledObjects;
}

bool ObjectPoolingManager::DeletePool(const engine::SceneObject& objToPool) {
  auto it = objectPools.find(objToPool.name());
  if (it == objectPools.end()) return false;
  objectPools.erase(it);
  return true;
}

ObjectPool& ObjectPoolingManager::PoolNamed(std::string_view name) {
  auto it = objectPools.find(name);
  if (it == objectPools.end())
    throw std::out_of_range(fmt::format("no object pool named \"{}\"", name));
  return it->second;
}

}  // namespace Quorvel::ABC
