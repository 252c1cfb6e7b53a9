#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/ref.h"
#include "engine/input/input_state.h"

namespace engine {

class Engine;
class SceneObject;

/// A full-screen screen of a platform stand-in (a full-screen ad, the services' leaderboard
/// and achievements screens, the share sheet): what a phone shows when another activity takes
/// over from the game. One helper, so that every such screen behaves the same:
///
/// - `Open` tells the application a screen is up (Application::Notice::ScreenOpened,
///   delivered in phase 1 of the next frame, before the notices of the stand-ins, as the
///   application is the engine's first system: the first screen up costs the game its focus
///   and pauses it; a screen over another changes nothing for the game), holds the input
///   (InputState::InputHold: from the next frame on, presses reach the UI, and so this
///   screen's buttons, but not the game's polling; keys and text reach no one of the game),
///   and makes the root UI object `name`: a screen-space canvas of sorting order
///   kSortingOrder, over every canvas of the game, kept across scene loads, with a shade over
///   the whole game area that catches every pointer (so no button of the game under it takes
///   a click).
/// - `Close` tells the application the screen went (ScreenClosed: when it was the last one up,
///   the game resumes and gains the focus), gives the input back (from the next frame on) and
///   destroys the screen's objects. Closing a closed screen does nothing.
/// - `backPressed` is true in a frame in which the back key went down while this screen was
///   the topmost one: its owner then does what a phone's back does on the app on top.
///
/// The owner (a stand-in system) builds the screen's content under `root()`. The helper owns
/// nothing of the world: the engine owns the objects. A screen stays open until `Close`, even
/// when someone else destroyed its root meanwhile (then Close only posts and lets go). Destroying
/// an open helper (the engine ending) posts nothing and only gives the input back.
class ModalScreen {
 public:
  /// Above every canvas the game makes (their orders are small numbers).
  static constexpr int kSortingOrder = 30000;

  ModalScreen() = default;
  ModalScreen(const ModalScreen&) = delete;
  ModalScreen& operator=(const ModalScreen&) = delete;
  ~ModalScreen() = default;

  /// Opens the screen (closing one this helper still shows first) and returns its root.
  SceneObject& Open(Engine& engine, std::string name, glm::vec4 shade);
  void Close();
  bool isOpen() const { return open_; }
  /// The back key went down in this frame, and this screen was the topmost open one.
  bool backPressed() const;
  /// The root UI object, or nullptr when closed (or destroyed by someone else).
  SceneObject* root() const { return root_.get(); }

 private:
  Engine* engine_ = nullptr;
  Ref<SceneObject> root_;
  InputState::InputHold hold_;
  bool open_ = false;  // ScreenOpened was posted, ScreenClosed not yet
};

}  // namespace engine
