/*
 * Polls the input once a frame and raises the session's tap event from whichever pointer the
 * platform has, touch or mouse.
 */
#include "play/input_touch.h"

#include "engine/core/engine.h"
#include "engine/input/input_state.h"

namespace Quorvel::ABC {

void InputTouch::OnUpdate() {
  if (BLOCK_INPUT) return;
  const engine::InputState& input = engine().input();
  auto& tapped = GameSession::Of(engine()).OnTouchScreen;
  if (input.mobilePlatform()) {
    // Leaves before GetTouch(0), which needs a touch in the list.
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began) return;
    tapped.RaiseIfSubscribed(touch.position);
  } else {
    if (!input.GetMouseButtonDown(0)) return;
    tapped.RaiseIfSubscribed(input.mousePosition());
  }
}

}  // namespace Quorvel::ABC
