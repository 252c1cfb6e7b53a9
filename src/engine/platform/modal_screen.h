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
/// - `Open` posts FocusLost and then Pause to the application (delivered in phase 1 of the
///   next frame, before the notices of the stand-ins, as the application is the engine's
///   first system), holds the pointer (InputState::PointerHold: from the next frame on, presses
///   reach the UI, and so this screen's buttons, but not the game's polling), and makes the
///   root UI object `name`: a screen-space canvas of sorting order kSortingOrder, over every
///   canvas of the game, kept across scene loads, with a shade over the whole game area that
///   catches every pointer (so no button of the game under it takes a click).
/// - `Close` posts Resume and then FocusGained, gives the pointer back (from the next frame
///   on) and destroys the screen's objects. Closing a closed screen does nothing.
///
/// The owner (a stand-in system) builds the screen's content under `root()`. The helper owns
/// nothing of the world: the engine owns the objects. A screen stays open until `Close`, even
/// when someone else destroyed its root meanwhile (then Close only posts and lets go). Destroying
/// an open helper (the engine ending) posts nothing and only gives the pointer back.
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
  /// The root UI object, or nullptr when closed (or destroyed by someone else).
  SceneObject* root() const { return root_.get(); }

 private:
  Engine* engine_ = nullptr;
  Ref<SceneObject> root_;
  InputState::PointerHold hold_;
  bool open_ = false;  // focus lost and pause were posted, resume and focus not yet
};

}  // namespace engine
