#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// A one-line text entry. A click on it gives it the focus; a press anywhere else takes the
/// focus away. While focused it takes typed text (UTF-8) and Backspace (one character, not one
/// byte), shows a blinking caret after the text, and ends on Return. `textComponent` shows the
/// text; `placeholder` is shown while the text is empty.
class InputField : public Component {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  bool interactable = true;
  /// Most characters (code points) the text may hold; 0: no limit.
  int characterLimit = 0;
  /// What the field keeps of a text it is given, typed or set (a name field leaves out the
  /// characters its rule refuses), applied before the limit so that what is left out takes
  /// no place in it; empty: everything.
  std::function<std::string(std::string_view)> filter;
  /// Most characters the field shows: a longer text shows its end, where the caret is, as a
  /// one-line field scrolls (so that a paste of any length draws as much as fits); 0: all.
  int visibleCharacters = 0;
  /// Runs after every change of the text, typed or set from code, with the new text.
  UIEvent<const std::string&> onValueChanged;
  /// Runs when editing ends (Return, or the focus leaves), with the text.
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the text (cut to `characterLimit`) and tells onValueChanged if it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  /// Applies this frame's typing: text, then Backspace, then Return.
  void TakeTyping(const std::string& typed, bool backspace, bool enter, double unscaledTime);

 protected:
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  void Show(double unscaledTime);

  std::string text_;
  bool focused_ = false;
  double caretSince_ = 0;
};

/// Removes the last UTF-8 character (code point) of `s`; nothing when empty.
void PopUtf8(std::string& s);
/// Number of UTF-8 code points in `s`.
std::size_t Utf8Length(const std::string& s);
/// `s` cut to at most `limit` code points.
std::string Utf8Prefix(const std::string& s, std::size_t limit);
/// The last `limit` code points of `s` (all of it when shorter).
std::string Utf8Suffix(const std::string& s, std::size_t limit);

}  // namespace engine
