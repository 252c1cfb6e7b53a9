#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "base/scene_helper.h"
#include "save/pref_keys.h"

namespace Quorvel::ABC {

/// The game scene's palette, one behaviour flag and the constants the gameplay code shares.
/// The scene holds exactly one. Colours are red, green, blue, alpha, each 0 to 1; they have no
/// value in code (transparent black until the scene sets them).
class Constant : public SceneHelper {
 public:
  /// The resting thickness of a pin's line.
  static constexpr int LINE_WIDHT = 6;
  /// Preference key of the level most recently started.
  static constexpr std::string_view LAST_LEVEL_PLAYED = PrefKeys::kLevelPlayed;
  /// Preference key of the highest level opened.
  static constexpr std::string_view LEVEL_UNLOCKED = PrefKeys::kLevel;
  /// Preference key of the sound switch.
  static constexpr std::string_view SOUND_ON = PrefKeys::kSoundOn;

  /// When true, each build of the circle's rotation sequence begins with a pulse of the lines
  /// of the pins on the circle.
  bool AnimLineAtEachTurn = true;
  /// What the camera background is animated to when an attempt fails.
  glm::vec4 FailColor{0.f};
  /// What the camera background is animated to when a level is completed.
  glm::vec4 SuccessColor{0.f};
  /// The camera background, and where the fail and success animations start from.
  glm::vec4 BackgroundColor{0.f};
  /// The circle's colour and every pin's and pin line's colour.
  glm::vec4 DotColor{0.f};
};

}  // namespace Quorvel::ABC
