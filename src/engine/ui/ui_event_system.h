#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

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
///
/// Buttons also take a focus, for play without a pointer (a game controller, the keyboard):
/// the arrow keys (a controller's d-pad) move it to the nearest button that way, Tab to the
/// next in reading order (top to bottom, left to right) and Shift+Tab to the one before it,
/// the first press of any of them
/// focuses the first button; Key::Confirm taps the focused button at its centre (a tap the game
/// sees as well, as under a finger). The focus moves among
/// the buttons of screen-space canvases that take input and that a tap at their centre would
/// reach: a dialog's shade or a platform screen over the game keeps it to their own buttons,
/// while a strip beside the screen (the banner) adds its buttons after the screen's (lower
/// sorting orders first, each canvas in reading order). It is dropped when its button is
/// covered or stops taking input, and when a pointer presses anywhere.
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
  /// The button that has the focus, or nullptr.
  Button* focusedButton() const { return focusedButton_ ? focusedButton_.get() : nullptr; }

  /// A button that takes input now (active, enabled, interactable and seen), and the box it
  /// covers in game pixels (origin bottom left, y up).
  struct ButtonBox {
    Button* button = nullptr;
    glm::vec2 min{0.f}, max{0.f};
  };
  /// Every such button on a screen-space canvas, in drawing order (for checks of their
  /// sizes: a thumb needs a target of a certain size).
  std::vector<ButtonBox> ButtonsTakingInput(Engine& engine);

 private:
  /// The buttons the focus may move among now, in reading order, with their centres (game
  /// pixels); `tree_` must be built.
  std::vector<std::pair<Button*, glm::vec2>> Focusable() const;
  /// Keys that move or use the focus (not while a text field takes the keys).
  void Navigate(Engine& engine);
  void Press(int pointer, glm::vec2 at);
  void Release(int pointer, glm::vec2 at);
  /// The button or input field that takes a pointer at this game point, or nothing.
  Ref<Component> HandlerAt(glm::vec2 at) const;

  WorldView worldView_;
  UITree tree_;
  /// Per pointer (-1 the mouse, else the finger), what it pressed.
  std::map<int, Ref<Component>> pressed_;
  Ref<InputField> focused_;
  Ref<Button> focusedButton_;
  bool keepFocus_ = false;  // the next press is Confirm's tap on the focused button
};

}  // namespace engine
