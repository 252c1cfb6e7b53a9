/*
 * Turns SDL events into the engine's input state and application notices. Map takes each event and
 * hands it to a helper by its type; positions are worked out from the area and scales last given
 * to SetArea, so pointer events need that call first. The mouse, a finger, the pad and the Space
 * and Return keys share one primary button, and the last three may press Key::Confirm instead. A
 * set of holder bits for each makes it go down with the first holder and up with the last.
 */
#include "engine/backend/sdl_event_mapper.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

namespace {

// Letters and the digits 1 to 9 are mapped by their offset, so Key must keep them in SDL's order:
// SDL_SCANCODE_C is A + 2 and gives Key::A + 2. A key with no counterpart gives Key::Count.
Key KeyFor(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return Key::Shift;
    default:
      break;
  }
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
  // SDL numbers 0 after 9, so the range above does not take it in.
  if (code == SDL_SCANCODE_0) return Key::Num0;
  return Key::Count;
}

// SDL counts middle before right, the input state the other way round. MapMouseButton drops a
// button that gives -1.
int ButtonFor(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void SdlEventMapper::SetArea(const GameRect& area, glm::vec2 drawableSize,
                             glm::vec2 pixelsPerPoint) {
  area_ = area;
  drawable_ = drawableSize;
  pixelsPerPoint_ = pixelsPerPoint;
}

// Mouse events come in window points: at 2 pixels per point, x = 10 becomes (10 + 0.5) * 2 = 21
// drawable pixels.
glm::vec2 SdlEventMapper::MouseToGame(int x, int y) const {
  // The centre of the pointed-at pixel.
  const glm::vec2 px{(static_cast<float>(x) + 0.5f) * pixelsPerPoint_.x,
                     (static_cast<float>(y) + 0.5f) * pixelsPerPoint_.y};
  return WindowToGame(area_, px);
}

// SDL gives a finger's place as a fraction of the window: 0.5 of a drawable 1080 wide is pixel
// 540.
glm::vec2 SdlEventMapper::TouchToGame(float x, float y) const {
  return WindowToGame(area_, {x * drawable_.x, y * drawable_.y});
}

bool SdlEventMapper::InGameArea(glm::vec2 p) const {
  return p.x >= 0.f && p.y >= 0.f && p.x < static_cast<float>(area_.width) &&
         p.y < static_cast<float>(area_.height);
}

// A new finger takes the lowest free number: with 0 and 1 down and 0 lifted, the next one is 0
// again.
int SdlEventMapper::FingerFor(SDL_FingerID id) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  int n = 0;
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; }))
    ++n;
  fingers_[id] = n;
  return n;
}

void SdlEventMapper::PrimaryDown(Source source, InputState& in) {
  if (primaryHeldBy_ == 0) in.InjectMouseButton(0, true);
  primaryHeldBy_ |= source;
}

// A release from a source that holds nothing is ignored, such as that of a mouse press refused
// outside the game area.
void SdlEventMapper::PrimaryUp(Source source, InputState& in) {
  if ((primaryHeldBy_ & source) == 0) return;
  primaryHeldBy_ &= ~static_cast<unsigned>(source);
  if (primaryHeldBy_ == 0) in.InjectMouseButton(0, false);
}

// With a button focused the press becomes Key::Confirm; otherwise it is a primary press at the
// centre of the game area, (270, 480) for 540 x 960.
void SdlEventMapper::TapSource(Source source, bool down, Engine& engine) {
  InputState& in = engine.input();
  if (!down) {
    // The holder bit, not the present focus, decides what is released, since the focus may move
    // while the key is down.
    if (confirmHeldBy_ & source) {
      confirmHeldBy_ &= ~static_cast<unsigned>(source);
      if (confirmHeldBy_ == 0) in.InjectKey(Key::Confirm, false);
    } else {
      PrimaryUp(source, in);
    }
    return;
  }
  const auto* ui = engine.GetSystem<UIEventSystem>();
  if (ui && ui->focusedButton()) {
    if (confirmHeldBy_ == 0) in.InjectKey(Key::Confirm, true);
    confirmHeldBy_ |= source;
    return;
  }
  // A key joining a press already held moves nothing.
  if (primaryHeldBy_ == 0)
    in.InjectMouseMove(
        {static_cast<float>(area_.width) * 0.5f, static_cast<float>(area_.height) * 0.5f});
  PrimaryDown(source, in);
}

void SdlEventMapper::MapControllerButton(const SDL_ControllerButtonEvent& b, Engine& engine) {
  const bool down = b.type == SDL_CONTROLLERBUTTONDOWN;
  Key key = Key::Count;
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_A:
      TapSource(kPad, down, engine);
      return;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      key = Key::Escape;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      key = Key::Up;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      key = Key::Down;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      key = Key::Left;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      key = Key::Right;
      break;
    default:
      return;
  }
  engine.input().InjectKey(key, down);
}

void SdlEventMapper::MapFinger(const SDL_Event& e, InputState& in) {
  // SDL makes these touches out of mouse events, which are mapped already.
  if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
  const SDL_FingerID id = e.tfinger.fingerId;
  const glm::vec2 at = TouchToGame(e.tfinger.x, e.tfinger.y);
  // Off mobile one finger plays the mouse: the first to land in the game area, until it lifts. Its
  // moves count outside the area too.
  if (!in.mobilePlatform()) {
    if (e.type == SDL_FINGERDOWN) {
      if (mouseFinger_ || !InGameArea(at)) return;
      mouseFinger_ = id;
      in.InjectMouseMove(at);
      PrimaryDown(kFinger, in);
    } else if (mouseFinger_ == id) {
      in.InjectMouseMove(at);
      if (e.type == SDL_FINGERUP) {
        PrimaryUp(kFinger, in);
        mouseFinger_.reset();
      }
    }
    return;
  }
  if (e.type == SDL_FINGERDOWN) {
    if (InGameArea(at)) in.InjectTouchDown(FingerFor(id), at);
    return;
  }
  auto it = fingers_.find(id);
  // A finger that landed outside the game area was never numbered, so the rest of its touch is
  // dropped here.
  if (it == fingers_.end()) return;
  if (e.type == SDL_FINGERMOTION) {
    in.InjectTouchMove(it->second, at);
  } else {
    in.InjectTouchUp(it->second, at);
    fingers_.erase(it);
  }
}

void SdlEventMapper::Map(const SDL_Event& e, Engine& engine) {
  InputState& in = engine.input();
  Application& app = engine.app();
  switch (e.type) {
    case SDL_QUIT:
      app.Post(Application::Notice::Quit);
      app.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      app.Post(Application::Notice::Pause);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      app.Post(Application::Notice::Resume);
      break;
    case SDL_WINDOWEVENT:
      MapWindowEvent(e.window, app);
      break;
    case SDL_MOUSEMOTION:
      // SDL made this motion from a touch, which MapFinger handles itself.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      in.InjectMouseMove(MouseToGame(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MapMouseButton(e.button, in);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      MapFinger(e, in);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      MapKey(e.key, engine);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      MapControllerButton(e.cbutton, engine);
      break;
    case SDL_TEXTINPUT:
      in.InjectText(e.text.text);
      break;
    default:
      break;
  }
}

void SdlEventMapper::MapWindowEvent(const SDL_WindowEvent& w, Application& app) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      app.Post(Application::Notice::FocusGained);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      app.Post(Application::Notice::FocusLost);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      app.Post(Application::Notice::Quit);
      app.Quit();
      break;
    default:
      break;
  }
}

void SdlEventMapper::MapMouseButton(const SDL_MouseButtonEvent& button, InputState& in) {
  if (button.which == SDL_TOUCH_MOUSEID) return;
  const int b = ButtonFor(button.button);
  if (b < 0) return;
  const glm::vec2 at = MouseToGame(button.x, button.y);
  in.InjectMouseMove(at);
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  // Only presses are refused outside the area; a release must pass, or a drag ending there would
  // leave the button held.
  if (down && !InGameArea(at)) return;
  if (b != 0)
    in.InjectMouseButton(b, down);
  else if (down)
    PrimaryDown(kMouse, in);
  else
    PrimaryUp(kMouse, in);
}

void SdlEventMapper::MapKey(const SDL_KeyboardEvent& k, Engine& engine) {
  if (k.repeat) return;
  InputState& in = engine.input();
  const Key key = KeyFor(k.keysym.scancode);
  const bool down = k.type == SDL_KEYDOWN;
  in.InjectKey(key, down);
  // While a text field has the focus, Space types a space and Enter ends the editing.
  if (in.mobilePlatform() || (key != Key::Space && key != Key::Return)) return;
  // Only the press is held back: a key pressed before the editing began must still be released.
  if (down && in.textEntryActive()) return;
  TapSource(key == Key::Space ? kSpace : kReturn, down, engine);
}

}  // namespace engine
