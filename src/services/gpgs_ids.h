#pragma once

#include <string_view>

/// The game-services console's identifiers of this game: its one leaderboard and its ten
/// achievements, 18 characters each. The services' catalogue holds the same values.
struct GPGSIds {
  static constexpr std::string_view achievement_you_are_the_champ = "vorlix.achieve.n07";
  static constexpr std::string_view leaderboard_level = "vorlix.board.level";
  static constexpr std::string_view achievement_awesome = "vorlix.achieve.n03";
  static constexpr std::string_view achievement_earn_life = "vorlix.achieve.n10";
  static constexpr std::string_view achievement_the_best = "vorlix.achieve.n05";
  static constexpr std::string_view achievement_extraordinary_talent = "vorlix.achieve.n09";
  static constexpr std::string_view achievement_great = "vorlix.achieve.n02";
  static constexpr std::string_view achievement_sharp = "vorlix.achieve.n06";
  static constexpr std::string_view achievement_acme = "vorlix.achieve.n08";
  static constexpr std::string_view achievement_solid_start = "vorlix.achieve.n01";
  static constexpr std::string_view achievement_amazing = "vorlix.achieve.n04";
};
