#include "splash/preload_script.h"

#include "base/scene_names.h"
#include "dialogs/dialog_button.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "save/progress.h"
#include "splash/name_rule.h"

using Quorvel::ABC::ClickThen;

void PreloadScript::NameInCapital() {
  // Setting the text tells this handler again; the second time the text is already what the
  // field keeps (capitals, no refused character), so nothing changes and the field tells no one.
  editText->SetText(vorlix::NameRule::FieldText(editText->text()));
  nameDoneBtn->object().SetActive(vorlix::NameRule::Check(editText->text()) ==
                                  vorlix::NameRule::Refusal::None);
}

void PreloadScript::onNextBtnNameClick() {
  // The name is the field's text as Done found it: the field takes nothing more while Done
  // waits (a tap on it gives it no focus, typing reaches it no more).
  editText->DeactivateInputField();
  editText->interactable = false;
  ClickThen(*this, *sound, "waitForNextBtn", 0.2f, [this] {
    Quorvel::ABC::Progress::Of(engine()).NameEntered(editText->text());
    nameEntry->SetActive(false);
    engine().LoadScene(Quorvel::ABC::SceneNames::kMainMenu);
  });
}

void PreloadScript::OnexitPanelYESClick() {
  ClickThen(*this, *sound, "waitForExitPanelYesBtn", 0.3f, [this] { engine().app().Quit(); });
}

void PreloadScript::OnexitPanelNOClick() {
  ClickThen(*this, *sound, "waitForExitPanelNoBtn", 0.3f, [this] { exitPanel->SetActive(false); });
}

void PreloadScript::OnUpdate() {
  if (Quorvel::ABC::BackKeyHeld(engine())) exitPanel->SetActive(true);
}
