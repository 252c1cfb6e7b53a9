#include "dialogs/dialog_button.h"

#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"

namespace Quorvel::ABC {

namespace {
// Parameters by value: they live in the routine's frame for as long as it waits.
engine::Routine WaitThenRoutine(float seconds, std::function<void()> action) {
  co_await engine::WaitSeconds{seconds};
  action();
}
}  // namespace

void PlayClickSound(engine::SceneObject& soundObject) {
  engine::Required(soundObject.GetComponent<engine::AudioSource>()).Play();
}

void WaitThen(engine::Component& owner, std::string routineName, float seconds,
              std::function<void()> action) {
  // An inactive owner refuses the routine with its own log line; only a real start is traced.
  if (owner.object().activeInHierarchy() && owner.alive())
    engine::Log::Trace("routine {} started", routineName);
  owner.StartRoutine(WaitThenRoutine(seconds, std::move(action)));
}

void ClickThen(engine::Component& owner, engine::SceneObject& clickSound, std::string routineName,
               float seconds, std::function<void()> action) {
  PlayClickSound(clickSound);
  WaitThen(owner, std::move(routineName), seconds, std::move(action));
}

bool BackKeyHeld(const engine::Engine& engine) {
  return engine.input().GetKey(engine::Key::Escape);
}

}  // namespace Quorvel::ABC
