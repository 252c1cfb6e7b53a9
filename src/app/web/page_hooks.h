#pragma once

#include "app/web/page.h"

namespace vorlix::web {

/// The page the browser's hooks (window.vorlix.*, the frame loop, the visibility listener)
/// reach: set once the game has started, cleared when it has quit.
void SetHookedPage(WebPage* page);
WebPage* HookedPage();

}  // namespace vorlix::web
