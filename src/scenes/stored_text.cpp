/*
 * Formats the text on each refresh and writes it when it changed.
 */
#include "scenes/stored_text.h"

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"

namespace vorlix {

void StoredText::Refresh() {
  std::string now = format(engine().prefs());
  // written_ lets an empty first text through, which would otherwise equal shown_.
  if (written_ && now == shown_) return;
  written_ = true;
  shown_ = std::move(now);
  text->SetText(shown_);
}

}  // namespace vorlix
