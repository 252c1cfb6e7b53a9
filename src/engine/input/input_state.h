#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};  // screen pixels, origin at the bottom left of the game area
  TouchPhase phase = TouchPhase::Began;
};

/// Keys the game and the UI read. Escape is also the Android back key: one key to the game.
enum class Key {
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Delete,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Count
};

/// Key by its script name ("escape", "back", "space", "a", "0", ...); Count when unknown.
Key KeyFromName(std::string_view name);

/// The input of one frame, as components read it, and the queue that fills it.
///
/// Screen positions are pixels of the game area with the origin at its bottom left and y up;
/// a point outside the game area lies outside [0, width) x [0, height).
/// Events are injected at any time (by the platform backend, an input script or a test) and
/// take effect at the next `BeginFrame`. A press and release injected for the same frame are
/// seen as a press in that frame and a release in the next, so no tap is lost. A frame costs
/// the events it applies, however long the backlog behind them.
class InputState {
 public:
  // Reading, for components.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  /// Button 0 is primary, 1 secondary, 2 middle.
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return mousePosition_; }
  bool GetKey(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
  bool GetKeyDown(Key key) const { return keysDown_[static_cast<std::size_t>(key)]; }
  /// Text typed in this frame (UTF-8), for input fields.
  const std::string& textTyped() const { return text_; }
  bool mobilePlatform() const { return mobile_; }
  void SetMobilePlatform(bool mobile) { mobile_ = mobile; }
  /// The pointer the game tests: the first touch on a touch screen, else the mouse.
  glm::vec2 pointerPosition() const;

  // Injection.
  void InjectTouchDown(int finger, glm::vec2 position);
  void InjectTouchMove(int finger, glm::vec2 position);
  void InjectTouchUp(int finger, glm::vec2 position);
  void InjectMouseMove(glm::vec2 position);
  void InjectMouseButton(int button, bool down);
  void InjectKey(Key key, bool down);
  void InjectText(std::string utf8);
  /// A primary click (or a touch on a mobile platform) at a point: press now, release next frame.
  void InjectTap(glm::vec2 position);

  /// Events injected and not applied yet (the backlog a frame's BeginFrame works through).
  std::size_t pendingCount() const { return queue_.size(); }

  /// Applies the queued events: called once at the start of every frame.
  void BeginFrame();

 private:
  enum class Kind { TouchDown, TouchMove, TouchUp, MouseMove, MouseButton, KeyChange, Text };
  struct Event {
    Kind kind;
    int code = 0;  // finger, button or key
    bool down = false;
    glm::vec2 position{0.f};
    std::string text;
  };

  std::deque<Event> queue_;
  std::vector<Touch> touches_;
  std::array<bool, 3> buttons_{};
  std::array<bool, 3> buttonsDown_{};
  std::array<bool, 3> buttonsUp_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown_{};
  glm::vec2 mousePosition_{-1.f, -1.f};
  std::string text_;
  bool mobile_ = false;
};

}  // namespace engine
