#pragma once

#include <vector>

#include "base/scene_helper.h"
#include "play/level.h"

namespace Quorvel::ABC {

/// The game scene's table of the 1200 levels; the scene holds exactly one.
///
/// `levels` starts as the rule's output for 1, 2, ..., 1200, in that order, so that element
/// n - 1 is level n. The scene may set it, but must keep it equal to that output.
class LevelManager : public SceneHelper {
 public:
  LevelManager();

  /// The stored record of level `level` (1 to the table's length) itself. Any other number is
  /// a caller's error: throws std::out_of_range, which no caller catches.
  const Level& GetLevel(int level) const;

  /// The rule's output for every level, in order.
  static std::vector<Level> AllLevels();

  std::vector<Level> levels;

 protected:
  /// Pulls a saved "LEVEL_PLAYED" above the last level back to the last level, so that the
  /// number never reaches GetLevel out of range.
  void OnCreate() override;
};

}  // namespace Quorvel::ABC
