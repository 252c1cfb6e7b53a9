#pragma once

#include "engine/core/component.h"

namespace engine {

/// Opacity and input for a whole UI subtree. Alphas multiply down the tree (a group at 0.5
/// under one at 0.5 draws at 0.25); a group that is not `interactable` makes every button and
/// input field below it refuse input; a group that does not `blocksRaycasts` lets pointers pass
/// through everything below it, to whatever lies underneath. `ignoreParentGroups` starts afresh.
/// Buttons and input fields take input only while the groups above them are past
/// kSeenAlpha: a panel that is fading in takes no press while it can hardly be seen.
class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float alpha() const { return alpha_; }
  /// Clamped to 0..1.
  void SetAlpha(float a);

 private:
  float alpha_ = 1.f;
};

/// Past this alpha of its groups a UI object counts as seen, and its buttons take input.
inline constexpr float kSeenAlpha = 0.5f;

/// The alpha the enabled groups on `object` and above it give it, multiplied as the UI does.
float GroupAlpha(const SceneObject& object);

}  // namespace engine
