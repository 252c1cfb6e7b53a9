/*
 * Looks the graphic up on each call; an empty targetGraphic falls back to GetComponent.
 */
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"

namespace engine {

Graphic* Button::stateGraphic() const {
  if (targetGraphic) return targetGraphic.get();
  return GetComponent<Graphic>();
}

}  // namespace engine
