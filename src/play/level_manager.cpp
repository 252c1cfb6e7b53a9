#include "play/level_manager.h"

#include <cstddef>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "save/progress.h"

namespace Quorvel::ABC {

LevelManager::LevelManager() : levels(AllLevels()) {}

std::vector<Level> LevelManager::AllLevels() {
  // The rule depends on the number alone: worked out once for the process, then copied (every
  // game scene holds a table, and the level verifier builds a scene per level).
  static const std::vector<Level> table = [] {
    std::vector<Level> all;
    all.reserve(static_cast<std::size_t>(Level::MaxLevel()));
    for (int n = 1; n <= Level::MaxLevel(); ++n) all.emplace_back(n);
    return all;
  }();
  return table;
}

const Level& LevelManager::GetLevel(int level) const {
  // Tested as an int before the index is formed, so that no number wraps into the table.
  if (level < 1 || static_cast<std::size_t>(level) > levels.size())
    throw std::out_of_range(
        fmt::format("no level {} (the table holds 1 to {})", level, levels.size()));
  return levels[static_cast<std::size_t>(level - 1)];
}

void LevelManager::OnCreate() {
  Progress::Of(engine()).CapLevelPlayed(Level::MaxLevel());
}

}  // namespace Quorvel::ABC
