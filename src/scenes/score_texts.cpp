/*
 * Reads the two saved levels from the store and passes on just the ones that changed.
 */
#include "scenes/score_texts.h"

#include "core/pref_keys.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "screens/ui_controller.h"

namespace vorlix {

namespace keys = Quorvel::ABC::PrefKeys;

void ScoreTexts::Refresh() {
  const engine::PrefStore& prefs = engine().prefs();
  const int best = prefs.GetInt(keys::kLevel, keys::kLevelDefault);
  const int last = prefs.GetInt(keys::kLevelPlayed, keys::kLevelDefault);
  // The assignment inside the call records the new value as it is written.
  if (best != best_) ui->SetBestText(best_ = best);
  if (last != last_) ui->SetLastText(last_ = last);
}

}  // namespace vorlix
