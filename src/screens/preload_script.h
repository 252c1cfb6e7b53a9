#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class InputField;
class SceneObject;
}  // namespace engine

/// The name entry: the player types a name, which the field shows in capitals; its Done button
/// shows while the name is 3 to 6 UTF-16 code units long and has a character that draws
/// something, and stores it ("PlayerName") and opens "MainMenu"; from the press of Done on,
/// the field takes no more input. Holding the back key shows an exit panel whose Yes quits and
/// whose No hides it. Each button plays the click sound and acts after its wait; nothing guards
/// against a second press during the wait. It does nothing when enabled; every frame it checks the
/// back key.
class PreloadScript : public engine::Component {
 public:
  // Scene-set.
  engine::Ref<engine::SceneObject> nameEntry;  // the panel; hidden when the name is confirmed
  engine::Ref<engine::InputField> editText;
  engine::Ref<engine::Button> nameDoneBtn;  // its object is shown or hidden by the length rule
  engine::Ref<engine::SceneObject> exitPanel;
  engine::Ref<engine::SceneObject> sound;  // carries the click sound's audio source

  /// Bound to the field's text-changed notification: puts the text in capitals, then shows the
  /// Done button's object when the text is 3 to 6 UTF-16 code units long and not all blank
  /// (spaces, zero-width and other characters that draw nothing: no name to see), and hides
  /// it otherwise.
  void NameInCapital();
  /// Done: the field stops taking input at once; after 0.2 s stores its text as
  /// "PlayerName", hides `nameEntry` and loads "MainMenu".
  void onNextBtnNameClick();
  /// The exit panel's Yes: quits after 0.3 s.
  void OnexitPanelYESClick();
  /// The exit panel's No: hides it after 0.3 s.
  void OnexitPanelNOClick();

 protected:
  void OnUpdate() override;
};
