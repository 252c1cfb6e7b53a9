#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/geometry/affine2.h"
#include "engine/ui/ui_tree.h"

namespace engine {

class Button;
class Component;
class InputField;

/// The UI's share of each frame's input (phase 1, once the input state is in place): presses
/// and releases of the mouse's primary button and of touches go to the button or input field
/// under them, typed text to the focused input field. It reads the input state and never
/// consumes it: a tap on a button is still a tap for the game's own polling. It reads every
/// pointer, also those that a modal platform screen withholds from the game (InputReader);
/// typed text and the editing keys only as the game reads them, so that nothing typed while
/// such a screen is up reaches a field of the game.
class UIEventSystem : public EngineSystem {
 public:
  /// World units to game pixels of the view that world-space canvases are seen through, asked
  /// for whenever pointers are to be hit-tested; nothing when there is no such view.
  using WorldView = std::function<std::optional<Affine2>(Engine&)>;

  /// The engine's wiring gives the main camera's view (MainCameraWorldToGame).
  explicit UIEventSystem(WorldView worldView) : worldView_(std::move(worldView)) {}

  void AfterInput(Engine& engine) override;

  /// The input field that has the focus, or nullptr.
  InputField* focusedField() const { return focused_.get(); }

 private:
  void Press(int pointer, glm::vec2 at);
  void Release(int pointer, glm::vec2 at);
  /// The button or input field that takes a pointer at this game point, or nothing.
  Ref<Component> HandlerAt(glm::vec2 at) const;

  WorldView worldView_;
  UITree tree_;
  /// Per pointer (-1 the mouse, else the finger), what it pressed.
  std::map<int, Ref<Component>> pressed_;
  Ref<InputField> focused_;
};

}  // namespace engine
