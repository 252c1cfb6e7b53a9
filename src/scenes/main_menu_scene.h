#pragma once

#include "engine/core/engine.h"

namespace vorlix {

/// Builds "MainMenu": the title and the game's mark with the best level in it (dropping in
/// from the top), play and the rows of menu buttons and the player's name (sliding in from the
/// sides), the restart, exit and no-internet panels and the share card (all hidden), the
/// scene's ads and game services, and the name entry over everything, shown when no name is
/// stored (and again from the name button). Link buttons whose address is empty are left out.
void BuildMainMenu(engine::Engine& engine);

}  // namespace vorlix
