#include "base/object_pool.h"

#include <cstddef>

#include "engine/core/engine.h"

namespace Quorvel::ABC {

ObjectPool::ObjectPool(engine::SceneObject& obj, int initialPoolSize, int maxPoolSize) {
  pooledObjects.clear();
  for (int i = 0; i < initialPoolSize; ++i) {
    engine::SceneObject& copy = MakeCopy(obj);
    copy.SetActive(false);
    pooledObjects.emplace_back(copy);
    copy.engine().DontDestroyOnLoad(copy);
  }
  pooledObj = obj;
  this->maxPoolSize = maxPoolSize;
}

engine::Ref<engine::SceneObject> ObjectPool::GetObject() {
  // By index and by value: activating a copy runs its enable hooks, which may take from the
  // pool and grow the list under us.
  for (std::size_t i = 0; i < pooledObjects.size(); ++i) {
    engine::Ref<engine::SceneObject> copy = pooledObjects[i];
    if (copy && !copy->activeSelf()) {
      copy->SetActive(true);
      return copy;
    }
  }
  const bool belowMaximum = static_cast<long long>(pooledObjects.size()) < maxPoolSize;
  if (belowMaximum && pooledObj) {
    engine::SceneObject& copy = MakeCopy(*pooledObj);
    copy.SetActive(true);
    pooledObjects.emplace_back(copy);
    return copy;
  }
  return nullptr;
}

engine::SceneObject& ObjectPool::MakeCopy(engine::SceneObject& original) {
  return original.engine().Instantiate(original, glm::vec3{0.f}, 0.f, nullptr);
}

}  // namespace Quorvel::ABC
