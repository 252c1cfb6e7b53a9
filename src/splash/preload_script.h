#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class InputField;
class SceneObject;
}  // namespace engine

/// The name entry: the player types a name, which the field shows in capitals, keeping no
/// character the name rule refuses (name_rule.h); its Done button shows while the text is a
/// name by that rule, and stores it ("PlayerName") and opens "MainMenu"; from the press of Done on,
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

  /// Bound to the field's text-changed notification: puts the text in capitals and leaves out
  /// every character the name rule refuses (a direction override, a zero-width space, one the
  /// font cannot draw), then shows the Done button's object when the text is a name by the
  /// rule (3 to 6 UTF-16 code units, not only spaces), and hides it otherwise.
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
