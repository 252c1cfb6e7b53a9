/*
 * Maps a template's name to its pool and forwards requests to that pool, while the registry itself
 * is held by the engine's GameSession. A pool has to be created before copies are asked for by
 * name.
 */
#include "base/object_pooling_manager.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "base/game_session.h"

namespace Quorvel::ABC {

ObjectPoolingManager& ObjectPoolingManager::Instance(engine::Engine& engine) {
  return GameSession::Of(engine).pools();
}

bool ObjectPoolingManager::CreatePool(engine::SceneObject& objToPool, int initialPoolSize,
                                      int maxPoolSize) {
  const std::string& key = objToPool.name();
  // Tested before the pool is built, because ObjectPool's constructor already instantiates its
  // copies: asking for 10 of at most 20 after 5 of at most 10 adds nothing.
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
  // Only the name is compared, so another object of the same name drops the pool too.
  auto it = objectPools.find(objToPool.name());
  if (it == objectPools.end()) return false;
  objectPools.erase(it);
  return true;
}

ObjectPool& ObjectPoolingManager::PoolNamed(std::string_view name) {
  // The map's transparent std::less<> lets a string_view be looked up without building a
  // std::string.
  auto it = objectPools.find(name);
  if (it == objectPools.end())
    throw std::out_of_range(fmt::format("no object pool named \"{}\"", name));
  return it->second;
}

}  // namespace Quorvel::ABC
