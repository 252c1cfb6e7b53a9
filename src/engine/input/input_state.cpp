/*
 * Turns queued input events into the state of one frame and answers reads of it. The Inject
 * methods append to queue_; BeginFrame then clears the last frame's edges and applies events from
 * the front until Apply returns false. The Get methods read the arrays and touch lists this leaves
 * behind, so an injected event shows after the next BeginFrame. A press records, when it is
 * applied, whether a hold was in place, and reads for the Game reader test that record.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cctype>

#include "engine/core/utf8_text.h"

namespace engine {

namespace {
constexpr std::size_t Index(Key k) {
  return static_cast<std::size_t>(k);
}
bool ValidButton(int b) {
  return b >= 0 && b < 3;
}
}  // namespace

Key KeyFromName(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  if (n == "escape" || n == "esc" || n == "back") return Key::Escape;
  if (n == "return" || n == "enter") return Key::Return;
  if (n == "space") return Key::Space;
  if (n == "backspace") return Key::Backspace;
  if (n == "tab") return Key::Tab;
  if (n == "shift") return Key::Shift;
  if (n == "left") return Key::Left;
  if (n == "right") return Key::Right;
  if (n == "up") return Key::Up;
  if (n == "down") return Key::Down;
  if (n == "delete") return Key::Delete;
  if (n == "confirm") return Key::Confirm;
  // Relies on A to Z standing in order without gaps in Key: "c" gives Index(Key::A) + 2, which is
  // Key::C. The digits below need the same of Num0 to Num9.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<Key>(Index(Key::A) + static_cast<std::size_t>(n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<Key>(Index(Key::Num0) + static_cast<std::size_t>(n[0] - '0'));
  return Key::Count;
}

bool InputState::GetMouseButtonDown(int b, InputReader r) const {
  return ValidButton(b) && buttonsDown_[b] && (r == InputReader::UI || !buttonWithheld_[b]);
}
bool InputState::GetMouseButton(int b, InputReader r) const {
  return ValidButton(b) && buttons_[b] && (r == InputReader::UI || !buttonWithheld_[b]);
}
bool InputState::GetMouseButtonUp(int b, InputReader r) const {
  return ValidButton(b) && buttonsUp_[b] && (r == InputReader::UI || !buttonWithheld_[b]);
}

bool InputState::GetKey(Key key, InputReader r) const {
  const std::size_t k = Index(key);
  // Key::Count has an index equal to keys_.size(), so what KeyFromName returns for an unknown name
  // reads as not held.
  if (k >= keys_.size() || !keys_[k]) return false;
  // Keys need both tests: withholding_ hides even a key that went down before the hold, and
  // keyWithheld_ goes on hiding one pressed under a hold after that hold has ended.
  return r == InputReader::UI || (!withholding_ && !keyWithheld_[k]);
}
bool InputState::GetKeyDown(Key key, InputReader r) const {
  const std::size_t k = Index(key);
  if (k >= keys_.size() || !keysDown_[k]) return false;
  return r == InputReader::UI || (!withholding_ && !keyWithheld_[k]);
}
const std::string& InputState::textTyped(InputReader r) const {
  // Static because a reference is returned: a local string would be gone when the caller reads it.
  static const std::string kNone;
  return r == InputReader::UI || !withholding_ ? text_ : kNone;
}

glm::vec2 InputState::pointerPosition() const {
  if (mobile_ && !touches_.empty()) return touches_.front().position;
  return mousePosition_;
}

void InputState::InjectTouchDown(int finger, glm::vec2 p) {
  queue_.push_back({Kind::TouchDown, finger, true, p, {}});
}
void InputState::InjectTouchMove(int finger, glm::vec2 p) {
  queue_.push_back({Kind::TouchMove, finger, false, p, {}});
}
void InputState::InjectTouchUp(int finger, glm::vec2 p) {
  queue_.push_back({Kind::TouchUp, finger, false, p, {}});
}
void InputState::InjectMouseMove(glm::vec2 p) {
  queue_.push_back({Kind::MouseMove, 0, false, p, {}});
}
void InputState::InjectMouseButton(int button, bool down) {
  // Checked here because ApplyMouseButton indexes its three-element arrays without a test.
  if (ValidButton(button)) queue_.push_back({Kind::MouseButton, button, down, {}, {}});
}
void InputState::InjectKey(Key key, bool down) {
  if (key != Key::Count) queue_.push_back({Kind::KeyChange, static_cast<int>(key), down, {}, {}});
}
void InputState::InjectText(std::string utf8) {
  // Typed, pasted or scripted text is made valid UTF-8 here, where it enters.
  queue_.push_back({Kind::Text, 0, false, {}, ValidUtf8(utf8)});
}

void InputState::InjectTap(glm::vec2 p) {
  if (mobile_) {
    int finger = 0;
    // Takes the lowest finger id that is not in touches_, to keep the tap apart from touches
    // already there: with fingers 0 and 1 down it uses 2.
    while (std::any_of(touches_.begin(), touches_.end(),
                       [&](const Touch& t) { return t.fingerId == finger; }))
      ++finger;
    InjectTouchDown(finger, p);
    InjectTouchUp(finger, p);
  } else {
    InjectMouseMove(p);
    InjectMouseButton(0, true);
    InjectMouseButton(0, false);
  }
}

void InputState::BeginFrame() {
  // Set before any event is applied, since the Apply steps copy withholding_ into each new press.
  withholding_ = !holds_.empty();
  topHold_ = withholding_ ? holds_.back() : 0;
  ForgetLastFrame();
  // An event that would undo a press of this same frame waits for the next frame, and so does
  // everything queued after it, so that order is kept and no press goes unseen. The waiting
  // events stay where they are in the queue: a frame's work is the events it applies, never
  // the length of the backlog behind them.
  while (!queue_.empty() && Apply(queue_.front())) queue_.pop_front();
  // Rebuilt after the queue so that it carries this frame's positions and phases. GetTouch for the
  // Game reader indexes this list, not touches_.
  gameTouches_.clear();
  for (const Touch& t : touches_)
    if (std::find(withheldFingers_.begin(), withheldFingers_.end(), t.fingerId) ==
        withheldFingers_.end())
      gameTouches_.push_back(t);
}

void InputState::ForgetLastFrame() {
  // A withheld press stays withheld through the frame of its release, then is forgotten.
  for (int b = 0; b < 3; ++b)
    if (!buttons_[b]) buttonWithheld_[b] = false;
  for (std::size_t k = 0; k < keys_.size(); ++k)
    if (!keys_[k]) keyWithheld_[k] = false;
  // Must run before the ended touches are erased below, as their ids are read from touches_. An id
  // left behind would hide a later touch that reuses it.
  for (const Touch& t : touches_)
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
      std::erase(withheldFingers_, t.fingerId);
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
  buttonsDown_.fill(false);
  buttonsUp_.fill(false);
  keysDown_.fill(false);
  text_.clear();
}

std::vector<Touch>::iterator InputState::FindTouch(int finger) {
  return std::find_if(touches_.begin(), touches_.end(),
                      [&](const Touch& t) { return t.fingerId == finger; });
}

// True means the event is used up, even if it changed nothing, such as a move of an unknown
// finger; false leaves it at the front of queue_.
bool InputState::Apply(const Event& e) {
  switch (e.kind) {
    case Kind::TouchDown:
      return ApplyTouchDown(e);
    case Kind::TouchMove: {
      auto it = FindTouch(e.code);
      if (it == touches_.end()) return true;
      it->position = e.position;
      // Began is kept, so a touch that starts and moves in one frame still reads as new, at its
      // latest position.
      if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
      return true;
    }
    case Kind::TouchUp: {
      auto it = FindTouch(e.code);
      if (it == touches_.end()) return true;
      // A tap thus spans two frames: Began in the first, Ended in the second. ForgetLastFrame
      // drops it at the start of the third.
      if (it->phase == TouchPhase::Began) return false;
      it->position = e.position;
      it->phase = TouchPhase::Ended;
      return true;
    }
    case Kind::MouseMove:
      mousePosition_ = e.position;
      return true;
    case Kind::MouseButton:
      return ApplyMouseButton(e);
    case Kind::KeyChange:
      return ApplyKey(e);
    case Kind::Text:
      text_ += e.text;
      return true;
  }
  return true;
}

bool InputState::ApplyTouchDown(const Event& e) {
  auto it = FindTouch(e.code);
  // The finger was lifted in this frame and is down again: a new touch, seen in the next frame
  // once the lift has been.
  if (it != touches_.end() && it->phase == TouchPhase::Ended) return false;
  if (it != touches_.end()) {  // a repeated down of a finger already on the screen
    it->position = e.position;
    return true;
  }
  touches_.push_back({e.code, e.position, TouchPhase::Began});
  if (withholding_) withheldFingers_.push_back(e.code);
  return true;
}

bool InputState::ApplyMouseButton(const Event& e) {
  if (e.down) {
    // A repeated down of a held button gives no second buttonsDown_ and leaves the withheld flag
    // of the first press alone.
    if (!buttons_[e.code]) {
      buttons_[e.code] = true;
      buttonsDown_[e.code] = true;
      buttonWithheld_[e.code] = withholding_;
    }
  } else if (buttonsDown_[e.code]) {
    return false;
  } else if (buttons_[e.code]) {
    buttons_[e.code] = false;
    buttonsUp_[e.code] = true;
  }
  return true;
}

bool InputState::ApplyKey(const Event& e) {
  auto k = static_cast<std::size_t>(e.code);
  if (e.down) {
    if (!keys_[k]) {
      keys_[k] = true;
      keysDown_[k] = true;
      keyWithheld_[k] = withholding_;
    }
  } else if (keysDown_[k]) {
    return false;
  } else {
    // Unlike a mouse button, a key records no edge for its release.
    keys_[k] = false;
  }
  return true;
}

}  // namespace engine
