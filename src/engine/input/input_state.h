#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"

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

/// Who reads the pointers (mouse buttons and touches). A modal screen of the platform (a
/// full-screen ad, the services' screens, the share sheet) takes the pointers while it is up:
/// the game's polling does not see them, the UI's input pass does (it clicks that screen's
/// buttons). See InputState::PointerHold.
enum class PointerReader { Game, UI };

/// The input of one frame, as components read it, and the queue that fills it.
///
/// Screen positions are pixels of the game area with the origin at its bottom left and y up;
/// a point outside the game area lies outside [0, width) x [0, height).
/// Events are injected at any time (by the platform backend, an input script or a test) and
/// take effect at the next `BeginFrame`. A press and release injected for the same frame are
/// seen as a press in that frame and a release in the next, so no tap is lost. A frame costs
/// the events it applies, however long the backlog behind them.
///
/// Withholding: while a PointerHold lives, every press that begins (a mouse button going down,
/// a touch beginning) is withheld from the Game reader for its whole life, down to and
/// including the frame of its release, even when the hold ends meanwhile; presses that began
/// before the hold stay visible. A hold counts from the next BeginFrame on, and so does its
/// end: the frame in which a modal screen opens or closes keeps the view it began with.
///
/// Each engine owns one (Engine::input()), an engine system whose ApplyInput is BeginFrame.
class InputState : public EngineSystem {
 public:
  InputState() = default;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Reading, for components. The game reads the default view; the UI's input pass reads all.
  int touchCount(PointerReader reader = PointerReader::Game) const {
    return static_cast<int>(Touches(reader).size());
  }
  const Touch& GetTouch(int index, PointerReader reader = PointerReader::Game) const {
    return Touches(reader).at(static_cast<std::size_t>(index));
  }
  /// Button 0 is primary, 1 secondary, 2 middle.
  bool GetMouseButtonDown(int button, PointerReader reader = PointerReader::Game) const;
  bool GetMouseButton(int button, PointerReader reader = PointerReader::Game) const;
  bool GetMouseButtonUp(int button, PointerReader reader = PointerReader::Game) const;
  glm::vec2 mousePosition() const { return mousePosition_; }
  bool GetKey(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
  bool GetKeyDown(Key key) const { return keysDown_[static_cast<std::size_t>(key)]; }
  /// Text typed in this frame (UTF-8), for input fields.
  const std::string& textTyped() const { return text_; }
  bool mobilePlatform() const { return mobile_; }
  void SetMobilePlatform(bool mobile) { mobile_ = mobile; }
  /// A text field has the focus: keys are typing, not presses (the UI's input pass says so
  /// every frame; the desktop's Space and Enter then press no button).
  bool textEntryActive() const { return textEntry_; }
  void SetTextEntryActive(bool active) { textEntry_ = active; }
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
  void ApplyInput(Engine&) override { BeginFrame(); }

  /// Keeps new pointer presses from the game's polling while it lives (see the class comment).
  /// Move-only; holds nest. Must not outlive the input state (the engine's own parts
  /// outlive its added systems and its objects, which are the holders).
  class [[nodiscard]] PointerHold {
   public:
    PointerHold() = default;
    explicit PointerHold(InputState& input) : input_(&input) { ++input_->holds_; }
    PointerHold(PointerHold&& o) noexcept : input_(std::exchange(o.input_, nullptr)) {}
    PointerHold& operator=(PointerHold&& o) noexcept {
      if (this != &o) {
        Release();
        input_ = std::exchange(o.input_, nullptr);
      }
      return *this;
    }
    ~PointerHold() { Release(); }
    void Release() {
      if (input_) --std::exchange(input_, nullptr)->holds_;
    }
    explicit operator bool() const { return input_ != nullptr; }

   private:
    InputState* input_ = nullptr;
  };
  PointerHold HoldPointer() { return PointerHold(*this); }
  /// A hold is in place for this frame's presses (as of the last BeginFrame).
  bool pointerWithheld() const { return withholding_; }

 private:
  const std::vector<Touch>& Touches(PointerReader r) const {
    return r == PointerReader::UI ? touches_ : gameTouches_;
  }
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
  std::vector<Touch> gameTouches_;        // touches_ without the withheld fingers
  std::vector<int> withheldFingers_;      // fingers whose touch began under a hold
  std::array<bool, 3> buttonWithheld_{};  // buttons whose press began under a hold
  int holds_ = 0;
  bool withholding_ = false;
  std::array<bool, 3> buttons_{};
  std::array<bool, 3> buttonsDown_{};
  std::array<bool, 3> buttonsUp_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown_{};
  glm::vec2 mousePosition_{-1.f, -1.f};
  std::string text_;
  bool mobile_ = false;
  bool textEntry_ = false;
};

}  // namespace engine
