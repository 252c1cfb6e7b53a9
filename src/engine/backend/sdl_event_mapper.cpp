#include "engine/backend/sdl_event_mapper.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {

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
    default:
      break;
  }
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
  if (code == SDL_SCANCODE_0) return Key::Num0;
  return Key::Count;
}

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

glm::vec2 SdlEventMapper::MouseToGame(int x, int y) const {
  // The centre of the pointed-at pixel.
  const glm::vec2 px{(static_cast<float>(x) + 0.5f) * pixelsPerPoint_.x,
                     (static_cast<float>(y) + 0.5f) * pixelsPerPoint_.y};
  return WindowToGame(area_, px);
}

glm::vec2 SdlEventMapper::TouchToGame(float x, float y) const {
  return WindowToGame(area_, {x * drawable_.x, y * drawable_.y});
}

int SdlEventMapper::FingerFor(SDL_FingerID id) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  int n = 0;
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; }))
    ++n;
  fingers_[id] = n;
  return n;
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
      switch (e.window.event) {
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
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      in.InjectMouseMove(MouseToGame(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = ButtonFor(e.button.button);
      if (b < 0) break;
      in.InjectMouseMove(MouseToGame(e.button.x, e.button.y));
      in.InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      in.InjectTouchDown(FingerFor(e.tfinger.fingerId), TouchToGame(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
        in.InjectTouchMove(it->second, TouchToGame(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
        in.InjectTouchUp(it->second, TouchToGame(e.tfinger.x, e.tfinger.y));
        fingers_.erase(it);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      in.InjectKey(KeyFor(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      in.InjectText(e.text.text);
      break;
    default:
      break;
  }
}

}  // namespace engine
