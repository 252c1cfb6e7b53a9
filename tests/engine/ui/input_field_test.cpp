/*
 * Drives a text field the way a player would, with injected taps, text and keys followed by
 * frames, and also sets its text from code. The fixture records what the change and end-of-edit
 * listeners receive, so the tests can check the number, order and content of notices as well as
 * the stored text. The label is checked separately, since it may show less than the field holds.
 * The last test covers the UTF-8 helpers on their own.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include "../backend/presentation_fixture.h"
#include "engine/backend/ui_locator.h"
#include "engine/input/input_state.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_object.h"

namespace engine::testing {
namespace {

class InputFieldTest : public PresentationFixture {
 protected:
  InputFieldTest() {
    Canvas& canvas = NewCanvas("Canvas");
    Image& box =
        NewImage("NameField", canvas.object(), {540.f, 960.f}, {600.f, 120.f}, kBackground);
    SceneObject& label = engine::CreateUIObject(engine, "NameText", &box.object());
    label.transformAs<engine::RectTransform>()->Fill();
    text = &label.AddComponent<Text>();
    field = &box.object().AddComponent<InputField>();
    field->textComponent = text;
    // These lists hold one entry per notice, so a doubled or missing notice shows up as a wrong
    // size or order.
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    Step();
  }

  void Tap(glm::vec2 at) {
    engine.input().InjectTap(at);
    Step(2);
  }
  void Type(const std::string& s) {
    engine.input().InjectText(s);
    Step();
  }
  void Press(Key k) {
    engine.input().InjectKey(k, true);
    engine.input().InjectKey(k, false);
    Step(2);
  }

  Text* text = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingNeedsTheFocusAndBackspaceRemovesOneCharacter) {
  Type("ignored");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(engine.input().textEntryActive());
  // The locator's result is dereferenced unchecked, so the name here must match an active object
  // built by the fixture.
  Tap(*LocateUIObject(engine, "NameField"));
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(engine.input().textEntryActive()) << "keys are typing now";
  Type("Zoë");
  Type("!");
  EXPECT_EQ(field->text(), "Zoë!");
  Press(Key::Backspace);
  Press(Key::Backspace);
  EXPECT_EQ(field->text(), "Zo");  // the two-byte ë went whole
  EXPECT_EQ(text->text(), "Zo");
  // Text that arrives together makes one notice, not one per character, while each Backspace makes
  // its own.
  EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zoë!", "Zoë", "Zo"}));
  Press(Key::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(engine.input().textEntryActive());
  EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));
}

TEST_F(InputFieldTest, ACaretBlinksWhileFocusedAndATapElsewhereEndsEditing) {
  Tap(*LocateUIObject(engine, "NameField"));
  bool lit = false, dark = false;
  // Gathers both caret states over 90 frames instead of fixing the blink timing, so the test does
  // not depend on which frame it changes.
  for (int i = 0; i < 90; ++i) {
    Step();
    (text->displaySuffix() == "|" ? lit : dark) = true;
  }
  EXPECT_TRUE(lit);
  EXPECT_TRUE(dark);
  // The field spans 240 to 840 across and 900 to 1020 up, so this point is well outside it.
  Tap(Px({100.f, 100.f}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(text->displaySuffix(), "");
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldTest, TextSetFromCodeNotifiesAndKeepsTheLimit) {
  field->characterLimit = 3;
  field->SetText("Anna");
  EXPECT_EQ(field->text(), "Ann");
  // The notice carries the text after the cut to three characters, not the "Anna" passed in.
  EXPECT_EQ(changes, (std::vector<std::string>{"Ann"}));
  field->SetText("Ann");  // no change, no notice
  EXPECT_EQ(changes.size(), 1u);
  field->SetTextWithoutNotify("Bo");
  EXPECT_EQ(changes.size(), 1u);
  Step();
  EXPECT_EQ(text->text(), "Bo");
}

TEST_F(InputFieldTest, ALongTextShowsItsEndAndKeepsAllOfIt) {
  field->visibleCharacters = 4;
  std::string pasted;
  for (int i = 0; i < 10000; ++i) pasted += "é😀";
  field->SetText(pasted + "xyz");
  EXPECT_EQ(field->text(), pasted + "xyz") << "the field holds everything";
  // Four code points are kept from the end, the emoji counting as one; a cut by bytes could split
  // it. The limit affects only the label, not the stored text.
  EXPECT_EQ(text->text(), "😀xyz") << "and shows what is near the caret";
  field->SetText("ab");
  EXPECT_EQ(text->text(), "ab");
}

// The sample mixes characters of 1, 2, 3 and 4 bytes, ten bytes in all, so a helper that counted
// bytes would give 10 instead of 4.
TEST(Utf8Test, LengthPrefixSuffixAndPopCountCodePoints) {
  std::string s = "aé€😀";
  EXPECT_EQ(Utf8Length(s), 4u);
  EXPECT_EQ(Utf8Prefix(s, 2), "aé");
  EXPECT_EQ(Utf8Suffix(s, 2), "€😀");
  // Asking for more than there is returns the whole string.
  EXPECT_EQ(Utf8Suffix(s, 9), s);
  EXPECT_EQ(Utf8Suffix(s, 0), "");
  PopUtf8(s);
  EXPECT_EQ(s, "aé€");
  std::string empty;
  // Popping from an empty string has to leave it empty, as Backspace in an empty field may ask for
  // just that.
  PopUtf8(empty);
  EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace engine::testing
