/*
 * Polls two saved levels and passes one on to the controller only when it differs from the cached
 * value.
 */
#include "scenes/score_texts.h"

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "menu/ui_controller.h"
#include "save/pref_keys.h"

namespace vorlix {

namespace keys = Quorvel::ABC::PrefKeys;

void ScoreTexts::Refresh() {
  const engine::PrefStore& prefs = engine().prefs();
  const int best = prefs.GetInt(keys::kLevel, keys::kLevelDefault);
  const int last = prefs.GetInt(keys::kLevelPlayed, keys::kLevelDefault);
  // The inner assignment caches the value as it is sent.
  if (best != best_) ui->SetBestText(best_ = best);
  if (last != last_) ui->SetLastText(last_ = last);
}

}  // namespace vorlix
