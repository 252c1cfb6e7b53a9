/*
 * Polls input on each update and raises the tap event with the position as the input state reports
 * it, reading touches on a mobile platform and mouse button 0 elsewhere.
 */
#include "play/input_touch.h"

#include "engine/core/engine.h"
#include "engine/input/input_state.h"

namespace Quorvel::ABC {

void InputTouch::OnUpdate() {
  if (BLOCK_INPUT) return;
  const engine::InputState& input = engine().input();
  if (input.mobilePlatform()) {
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began) return;
    GameEvents::OnTouchScreen.RaiseIfSubscribed(touch.position);
  } else {
    if (!input.GetMouseButtonDown(0)) return;
    GameEvents::OnTouchScreen.RaiseIfSubscribed(input.mousePosition());
  }
}

}  // namespace Quorvel::ABC
