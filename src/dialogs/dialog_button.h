#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Quorvel::ABC {

/// The pattern of the dialog and menu buttons, written once: play the click sound from its
/// start, start a deferred routine on the component, wait a fixed time in scaled game time
/// (a wait of 0 resumes in a later frame), then act once. The routine ends unfinished, its
/// action never run, when the component's object is hidden or destroyed first, as any routine
/// of that component would. Nothing guards against a second press during the wait: each press
/// starts its own routine.
///
/// A handler is then one line that names its routine, its wait and its action:
///   ClickThen(*this, *btnClickSound, "waitForMainMenu", 0.3f, [this] { ... });

/// The host of a component's dialog routines: a component of its own on the same object, for
/// components that stop their own routines when a level is built or an attempt fails. A
/// press the player made on a dialog button that was shown and enabled then still acts; its
/// routine ends, as any routine, when the object is hidden or destroyed.
class DialogRoutines : public engine::Component {};

/// Starts the audio source on `soundObject` from its beginning (a wiring error stops the
/// program when the object carries none).
void PlayClickSound(engine::SceneObject& soundObject);

/// Starts the routine `routineName` on `owner`: it waits `seconds` of scaled time, then calls
/// `action`. The trace shows `routine NAME started`.
void WaitThen(engine::Component& owner, std::string routineName, float seconds,
              std::function<void()> action);

/// PlayClickSound, then WaitThen.
void ClickThen(engine::Component& owner, engine::SceneObject& clickSound, std::string routineName,
               float seconds, std::function<void()> action);

/// The Android back key (Escape on the desktop) is held in the current frame: true on every
/// frame of a long press, so a check made every frame acts on each of them.
bool BackKeyHeld(const engine::Engine& engine);

}  // namespace Quorvel::ABC
