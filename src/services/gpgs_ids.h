#pragma once

#include <string_view>

#include "save/achievements.h"

/// The game-services console's identifiers of this game: its one leaderboard and its ten
/// achievements, 18 characters each. The achievements' are those of the one table of the
/// achievements (save/achievements.h), under the console's names; the services' catalogue
/// holds the same values.
struct GPGSIds {
  static constexpr std::string_view leaderboard_level = "vorlix.board.level";
  static constexpr std::string_view achievement_solid_start =
      Quorvel::ABC::AchievementOf(1).servicesId;
  static constexpr std::string_view achievement_great = Quorvel::ABC::AchievementOf(2).servicesId;
  static constexpr std::string_view achievement_awesome = Quorvel::ABC::AchievementOf(3).servicesId;
  static constexpr std::string_view achievement_amazing = Quorvel::ABC::AchievementOf(4).servicesId;
  static constexpr std::string_view achievement_the_best =
      Quorvel::ABC::AchievementOf(5).servicesId;
  static constexpr std::string_view achievement_sharp = Quorvel::ABC::AchievementOf(6).servicesId;
  static constexpr std::string_view achievement_you_are_the_champ =
      Quorvel::ABC::AchievementOf(7).servicesId;
  static constexpr std::string_view achievement_acme = Quorvel::ABC::AchievementOf(8).servicesId;
  static constexpr std::string_view achievement_extraordinary_talent =
      Quorvel::ABC::AchievementOf(9).servicesId;
  static constexpr std::string_view achievement_earn_life =
      Quorvel::ABC::AchievementOf(10).servicesId;
};
