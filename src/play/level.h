#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"

namespace engine {
class PrefStore;
}

namespace Quorvel::ABC {

/// One level's parameters, made from the level number by the game's one fixed rule. A plain
/// record: nobody changes it after it is made.
class Level {
 public:
  /// Applies the level rule to `level`. A number above the last level also stores the last
  /// level under "LEVEL" and "LEVEL_PLAYED" in `prefs`, the preference store of the caller's
  /// engine (with none, nothing is written).
  explicit Level(int level, engine::PrefStore* prefs = nullptr);

  /// The number of levels; numbers run from 1 to this.
  static constexpr int MaxLevel() { return maxLevel; }

  /// The axis of the circle's turn: (0, 0, 1) when `rotateRight`, else (0, 0, -1).
  glm::vec3 rotateVector() const;

  /// One line: "levelNumber = 1 - numberDotsToCreate = 3 - numberDotsOnCircle = 0 - lineRadius
  /// = 1 - rotateDelay = 9 - rotateVector = (0, 0, -1) - rotateEase Linear - rotateLoopType =
  /// Incremental". Numbers in their shortest round-trip form; ease and loop type by name.
  std::string ToString() const;

  bool operator==(const Level&) const = default;

  /// The level's number n, 1 to 1200.
  int levelNumber = 0;
  /// Pins waiting below the circle to be shot.
  int numberDotsToCreate = 0;
  /// Pins stuck in the rim when the level starts.
  int numberDotsOnCircle = 0;
  /// Factor on the rim radius, 0.5 to 1.0.
  float lineRadius = 1.f;
  /// Seconds of one rotation tween of the circle.
  float rotateDelay = 8.f;
  /// Direction of the turn; the rule leaves it false, so every level turns clockwise.
  bool rotateRight = false;
  engine::Ease rotateEase = engine::Ease::InCirc;
  engine::LoopType rotateLoopType = engine::LoopType::Incremental;

 private:
  static constexpr int maxLevel = 1200;
};

}  // namespace Quorvel::ABC
