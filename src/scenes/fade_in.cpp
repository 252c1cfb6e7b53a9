/*
 * Fades a canvas group in through a tween linked to this component, and undoes the fade on
 * disable.
 */
#include "scenes/fade_in.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas_group.h"

namespace vorlix {

void FadeIn::OnEnable() {
  auto& group = engine::Required(object().GetComponent<engine::CanvasGroup>());
  group.SetAlpha(0.f);
  engine::TweenEngine::Of(engine()).FadeTo(group, 1.f, duration).SetDelay(delay).SetLink(*this);
}

void FadeIn::OnDisable() {
  if (auto* group = object().GetComponent<engine::CanvasGroup>()) {
    // Killed before the alpha is set, so no running fade overwrites the opaque value.
    engine::TweenEngine::Of(engine()).Kill(*group);
    group->SetAlpha(1.f);
  }
}

}  // namespace vorlix
