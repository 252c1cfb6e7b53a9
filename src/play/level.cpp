/*
 * Derives a level's pin counts, line radius and rotation settings from its number by plain
 * arithmetic, so a number gives the same setup on each build. Building a level can also write the
 * saved progress.
 */
#include "play/level.h"

#include <fmt/format.h>

#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"

namespace Quorvel::ABC {
namespace {

bool NameSkippedByTheRule(engine::Ease ease) {
  const std::string_view name = engine::EaseName(ease);
  return name.find("Elastic") != std::string_view::npos ||
         name.find("INTERNAL_Zero") != std::string_view::npos ||
         name.find("INTERNAL_Custom") != std::string_view::npos;
}

}  // namespace

Level::Level(int level, engine::PrefStore* prefs) {
  const int n = level;
  levelNumber = n;

  switch (n) {
    case 1:
      numberDotsToCreate = 3;
      numberDotsOnCircle = 0;
      break;
    case 2:
      numberDotsToCreate = 4;
      numberDotsOnCircle = 2;
      break;
    case 3:
      numberDotsToCreate = 5;
      numberDotsOnCircle = 4;
      break;
    case 4:
      numberDotsToCreate = 6;
      numberDotsOnCircle = 5;
      break;
    default:
      // The two counts add up to 15: level 10 gives 6 to shoot and 9 on the rim, level 19 gives 15
      // and 0.
      numberDotsToCreate = n % 10 + 6;
      numberDotsOnCircle = 9 - n % 10;
      break;
  }

  // Single precision on purpose: the printed factors (0.9, 0.8, ...) are the floats this gives.
  if (n >= 6) {
    float d = static_cast<float>(n % 5);
    // Level 24 is a multiple of 3, so d is 4 + 1 and the radius 0.5, the smallest this rule
    // yields.
    if (n >= 11 && n % 3 == 0) d = static_cast<float>(n % 5 + 1);
    lineRadius = 1.f + d / -10.f;
  }

  // Odd levels subtract and even ones add: level 23 gives 8 - 2 = 6, level 20 gives 10 + 2 = 12.
  const int base = (n >= 21 && n <= 29) ? 8 : 10;
  rotateDelay = static_cast<float>(n % 2 != 0 ? base - n % 3 : base + n % 3);

  rotateLoopType = n > maxLevel / 2 ? engine::LoopType::Yoyo : engine::LoopType::Incremental;

  int e = n % engine::kEaseCount;
  // Steps to the next ease whose name passes, wrapping to 0 at the end.
  while (NameSkippedByTheRule(static_cast<engine::Ease>(e))) {
    ++e;
    if (e == engine::kEaseCount) e = 0;
  }
  rotateEase = static_cast<engine::Ease>(e);

  // Only the stored progress is capped; this object keeps n and the values derived from it. Null
  // prefs skip the write.
  if (n > maxLevel && prefs) {
    prefs->SetInt(PrefKeys::kLevel, maxLevel);
    prefs->SetInt(PrefKeys::kLevelPlayed, maxLevel);
  }
}

glm::vec3 Level::rotateVector() const {
  return rotateRight ? glm::vec3{0.f, 0.f, 1.f} : glm::vec3{0.f, 0.f, -1.f};
}

std::string Level::ToString() const {
  const glm::vec3 v = rotateVector();
  return fmt::format(
      "levelNumber = {} - numberDotsToCreate = {} - numberDotsOnCircle = {} - lineRadius = {} - "
      "rotateDelay = {} - rotateVector = ({}, {}, {}) - rotateEase {} - rotateLoopType = {}",
      levelNumber, numberDotsToCreate, numberDotsOnCircle, lineRadius, rotateDelay, v.x, v.y, v.z,
      engine::EaseName(rotateEase), engine::LoopTypeName(rotateLoopType));
}

}  // namespace Quorvel::ABC
