#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// A button: `onClick` runs when a pointer is pressed and released over the same button.
/// A button takes no click while it is disabled (`enabled`), not `interactable`, or under a
/// canvas group that is not interactable; only the topmost graphic under the pointer counts,
/// so a panel drawn over a button keeps it from being clicked.
/// Its target graphic (by default the object's own image or text) is tinted by state.
class Button : public Component {
 public:
  struct ColorBlock {
    glm::vec4 normalColor{1.f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  UIEvent<> onClick;
  bool interactable = true;
  /// The graphic that shows the state; empty: the first graphic on the button's own object.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  /// Held down by a pointer now.
  bool pressed() const { return pressed_; }
  /// The graphic that shows the state, or nullptr.
  Graphic* stateGraphic() const;

  /// Runs the click listeners, as a click does (for scripts and tests; ignores the flags).
  void Click() { onClick.Invoke(); }

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  friend class UIEventSystem;
  bool pressed_ = false;
};

}  // namespace engine
