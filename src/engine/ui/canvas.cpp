/*
 * Searches from the parent upwards, so a canvas never counts itself; overrideSorting skips the
 * search.
 */
#include "engine/ui/canvas.h"

#include "engine/core/scene_object.h"

namespace engine {

bool Canvas::isRootCanvas() const {
  if (overrideSorting) return true;
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace engine
