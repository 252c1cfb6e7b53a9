/*
 * Keeps a one-line text filtered and within its limit of code points, and shows it with a blinking
 * caret. Typing is appended to a copy of the text and handed to SetText, which stores it through
 * SetTextWithoutNotify and raises onValueChanged only on a difference. Focus gates both typing and
 * caret, and losing it raises onEndEdit. Show is repeated in the late update, which makes the
 * caret blink.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/utf8_text.h"

namespace engine {

namespace {
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
constexpr double kCaretBlink = 0.53;  // seconds on, then as long off
}  // namespace

void PopUtf8(std::string& s) {
  while (!s.empty() && IsContinuation(s.back())) s.pop_back();
  if (!s.empty()) s.pop_back();
}

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string Utf8Prefix(const std::string& s, std::size_t limit) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!IsContinuation(s[i])) {
      // Cuts where the next character starts, so the last one kept has all its bytes: a limit of 1
      // on a two-byte letter plus "a" returns 2 bytes.
      if (n == limit) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}

std::string Utf8Suffix(const std::string& s, std::size_t limit) {
  if (limit == 0) return {};
  std::size_t n = 0;
  for (std::size_t i = s.size(); i > 0; --i) {
    if (!IsContinuation(s[i - 1]) && ++n == limit) return s.substr(i - 1);
  }
  return s;
}

void InputField::SetTextWithoutNotify(std::string text) {
  // The field's text is UTF-8 whatever it was handed, so that the limit, the display and
  // everything that stores the text may count on it.
  text = ValidUtf8(text);
  if (filter) text = filter(text);
  text_ = characterLimit > 0 ? Utf8Prefix(text, static_cast<std::size_t>(characterLimit))
                             : std::move(text);
  Show(engine().time().unscaledTime);
}

void InputField::SetText(std::string text) {
  const std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_) return;
  focused_ = true;
  caretSince_ = engine().time().unscaledTime;
  Show(caretSince_);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so one that deactivates the field again returns at the check
  // above and onEndEdit is not raised twice.
  focused_ = false;
  Show(0);
  onEndEdit.Invoke(text_);
}

void InputField::TakeTyping(const std::string& typed, bool backspace, bool enter, double now) {
  if (!focused_) return;
  std::string next = text_;
  // Control characters never belong in a one-line field.
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) next += c;
  if (filter) next = filter(next);
  if (characterLimit > 0) next = Utf8Prefix(next, static_cast<std::size_t>(characterLimit));
  if (backspace) PopUtf8(next);
  // SetText applies the filter a second time, so a filter must leave its own output unchanged.
  if (next != text_) {
    caretSince_ = now;  // the caret stays lit while typing
    SetText(std::move(next));
  }
  // Comes last so that onEndEdit receives what was typed in this same frame.
  if (enter) DeactivateInputField();
}

void InputField::OnDisable() {
  if (focused_) DeactivateInputField();
}

void InputField::OnLateUpdate() {
  Show(engine().time().unscaledTime);
}

void InputField::Show(double now) {
  if (textComponent) {
    textComponent->SetText(visibleCharacters > 0
                               ? Utf8Suffix(text_, static_cast<std::size_t>(visibleCharacters))
                               : text_);
    // One period is 1.06 s: 0.6 s after the last change the caret is off, at 1.2 s (0.14 into the
    // next period) lit.
    const bool lit = focused_ && std::fmod(now - caretSince_, 2 * kCaretBlink) < kCaretBlink;
    textComponent->SetDisplaySuffix(lit ? "|" : "");
  }
  if (placeholder) placeholder->object().SetActive(text_.empty() && !focused_);
}

}  // namespace engine
