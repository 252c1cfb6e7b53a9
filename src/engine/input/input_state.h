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
  /// Either shift key (Shift+Tab moves the focus back).
  Shift,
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
  /// Presses the button that has the focus (a game controller's south button, or Space and
  /// Enter while a button has the focus); no key of a keyboard of its own.
  Confirm,
  Count
};

/// Key by its script name ("escape", "back", "space", "a", "0", ...); Count when unknown.
Key KeyFromName(std::string_view name);

/// Who reads the input. A modal screen of the platform (a full-screen ad, the services'
/// screens, the share sheet) takes every pointer, key and typed text while it is up: the game
/// (its polling, its back-key checks, its text fields) does not see them, the UI's input pass
/// and the screen itself do (the pass clicks that screen's buttons). See InputState::InputHold.
enum class InputReader { Game, UI };

/// The input of one frame, as components read it, and the queue that fills it.
///
/// Screen positions are pixels of the game area with the origin at its bottom left and y up;
/// a point outside the game area lies outside [0, width) x [0, height).
/// Events are injected at any time (by the platform backend, an input script or a test) and
/// take effect at the next `BeginFrame`. A press and release injected for the same frame are
/// seen as a press in that frame and a release in the next, so no tap is lost. A frame costs
/// the events it applies, however long the backlog behind them.
///
/// Withholding: while an InputHold lives, every press that begins (a mouse button going down,
/// a touch beginning, a key going down) is withheld from the Game reader for its whole life,
/// down to and including the frame of its release, even when the hold ends meanwhile; pointer
/// presses that began before the hold stay visible. While a hold is in place the Game reader
/// sees no key held at all and no typed text. A hold counts from the next BeginFrame on, and
/// so does its end: the frame in which a modal screen opens or closes keeps the view it began
/// with. Holds nest; the one made last is on top, and the back key is its own (backPressed).
///
/// Each engine owns one (Engine::input()), an engine system whose ApplyInput is BeginFrame.
class InputState : public EngineSystem {
 public:
  InputState() = default;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Reading, for components. The game reads the default view; the UI's input pass reads all.
  int touchCount(InputReader reader = InputReader::Game) const {
    return static_cast<int>(Touches(reader).size());
  }
  const Touch& GetTouch(int index, InputReader reader = InputReader::Game) const {
    return Touches(reader).at(static_cast<std::size_t>(index));
  }
  /// Button 0 is primary, 1 secondary, 2 middle.
  bool GetMouseButtonDown(int button, InputReader reader = InputReader::Game) const;
  bool GetMouseButton(int button, InputReader reader = InputReader::Game) const;
  bool GetMouseButtonUp(int button, InputReader reader = InputReader::Game) const;
  glm::vec2 mousePosition() const { return mousePosition_; }
  bool GetKey(Key key, InputReader reader = InputReader::Game) const;
  bool GetKeyDown(Key key, InputReader reader = InputReader::Game) const;
  /// Text typed in this frame (UTF-8), for input fields; none for the Game reader while a hold
  /// is in place.
  const std::string& textTyped(InputReader reader = InputReader::Game) const;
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

  /// Keeps new presses, keys and text from the game while it lives (see the class comment).
  /// Move-only; holds nest. Must not outlive the input state (the engine's own parts
  /// outlive its added systems and its objects, which are the holders).
  class [[nodiscard]] InputHold {
   public:
    InputHold() = default;
    explicit InputHold(InputState& input) : input_(&input), id_(++input.lastHold_) {
      input.holds_.push_back(id_);
    }
    InputHold(InputHold&& o) noexcept
        : input_(std::exchange(o.input_, nullptr)), id_(std::exchange(o.id_, 0)) {}
    InputHold& operator=(InputHold&& o) noexcept {
      if (this != &o) {
        Release();
        input_ = std::exchange(o.input_, nullptr);
        id_ = std::exchange(o.id_, 0);
      }
      return *this;
    }
    ~InputHold() { Release(); }
    void Release() {
      if (input_) std::erase(std::exchange(input_, nullptr)->holds_, id_);
      id_ = 0;
    }
    explicit operator bool() const { return input_ != nullptr; }

   private:
    friend class InputState;
    InputState* input_ = nullptr;
    unsigned long long id_ = 0;
  };
  InputHold HoldInput() { return InputHold(*this); }
  /// A hold is in place for this frame's input (as of the last BeginFrame).
  bool inputWithheld() const { return withholding_; }
  /// The back key (Escape) went down in this frame and `hold` was the topmost hold as of the
  /// last BeginFrame: one press of Back is for the screen on top, and for no other.
  bool backPressed(const InputHold& hold) const {
    return hold && hold.id_ == topHold_ && keysDown_[static_cast<std::size_t>(Key::Escape)];
  }

 private:
  const std::vector<Touch>& Touches(InputReader r) const {
    return r == InputReader::UI ? touches_ : gameTouches_;
  }
  enum class Kind { TouchDown, TouchMove, TouchUp, MouseMove, MouseButton, KeyChange, Text };
  struct Event {
    Kind kind;
    int code = 0;  // finger, button or key
    bool down = false;
    glm::vec2 position{0.f};
    std::string text;
  };

  // BeginFrame's steps. Apply is false when the event waits for the next frame (it would undo
  // a press of this one).
  void ForgetLastFrame();
  bool Apply(const Event& e);
  bool ApplyTouchDown(const Event& e);
  bool ApplyMouseButton(const Event& e);
  bool ApplyKey(const Event& e);
  std::vector<Touch>::iterator FindTouch(int finger);

  std::deque<Event> queue_;
  std::vector<Touch> touches_;
  std::vector<Touch> gameTouches_;        // touches_ without the withheld fingers
  std::vector<int> withheldFingers_;      // fingers whose touch began under a hold
  std::array<bool, 3> buttonWithheld_{};  // buttons whose press began under a hold
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyWithheld_{};  // likewise for keys
  std::vector<unsigned long long> holds_;  // the live holds' ids, the topmost last
  unsigned long long lastHold_ = 0;
  unsigned long long topHold_ = 0;  // the topmost hold as of the last BeginFrame; 0: none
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
