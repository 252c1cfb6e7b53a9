/*
 * Polls in OnUpdate and reopens the hidden name entry once the stored name is gone, emptying the
 * field before the panel turns active.
 */
#include "scenes/name_entry_return.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/input_field.h"
#include "save/pref_keys.h"

namespace vorlix {

void NameEntryReturn::OnUpdate() {
  if (!nameEntry || nameEntry->activeSelf()) return;
  if (engine().prefs().HasKey(Quorvel::ABC::PrefKeys::kPlayerName)) return;
  if (field) field->SetText("");
  nameEntry->SetActive(true);
}

}  // namespace vorlix
