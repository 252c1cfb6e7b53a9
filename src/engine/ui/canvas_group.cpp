/*
 * Bounds a group's opacity and folds the opacities from an object up to its root into one factor.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
  alpha_ = std::clamp(a, 0.f, 1.f);
}

float GroupAlpha(const SceneObject& object) {
  float alpha = 1.f;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const auto* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->isActiveAndEnabled()) continue;
    alpha *= group->alpha();
    // Stops only after this group's own alpha is in: 0.5 here under a parent's 0.5 gives 0.5.
    if (group->ignoreParentGroups) break;
  }
  return alpha;
}

}  // namespace engine
