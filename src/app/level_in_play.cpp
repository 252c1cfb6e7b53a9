#include "app/level_in_play.h"

#include "base/game_session.h"
#include "engine/core/engine.h"

namespace vorlix {

bool LevelInPlay(engine::Engine& engine) {
  if (engine.sceneName() != "GamePlay" || engine.time().timeScale <= 0.f) return false;
  // The level is built behind the intro and stays under the panels: only bare is it played.
  if (Quorvel::ABC::GameSession::Of(engine).introShowing()) return false;
  for (const char* over : {"gameOver", "levelComplete", "exitMenu"})
    if (engine.Find(over)) return false;
  return true;
}

}  // namespace vorlix
