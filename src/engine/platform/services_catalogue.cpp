/*
 * Holds the game's fixed list of achievements and its leaderboard, and decides whether a progress
 * report names something on that list. ProgressRefusal relies on Find, so the list is the one
 * authority on which identifiers exist.
 */
#include "engine/platform/services_catalogue.h"

namespace engine {

// The checks run from general to specific and the first that fails gives the reason: with services
// off, even an unknown id is answered "services are off".
std::string_view ServicesCatalogue::ProgressRefusal(bool enabled, std::string_view id) const {
  if (!enabled) return "services are off";
  if (id.empty()) return "the achievement identifier is empty";
  if (!Find(id)) return "no such achievement";
  return {};
}

// The pointer leads into `achievements`, so it holds only while that vector is left unchanged.
const ServicesCatalogue::Achievement* ServicesCatalogue::Find(std::string_view id) const {
  for (const Achievement& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

const ServicesCatalogue& ServicesCatalogue::Vorlix() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ServicesCatalogue catalogue{
      "vorlix.board.level",
      "Levels reached",
      {
          {"vorlix.achieve.n01", "Solid Start", "Complete your first level."},
          {"vorlix.achieve.n02", "Great", "Complete 5 levels."},
          {"vorlix.achieve.n03", "Awesome", "Complete 10 levels."},
          {"vorlix.achieve.n04", "Amazing", "Complete 25 levels."},
          {"vorlix.achieve.n05", "The Best", "Complete 50 levels."},
          {"vorlix.achieve.n06", "Sharp", "Complete 75 levels."},
          {"vorlix.achieve.n07", "You Are the Champ", "Complete 100 levels."},
          {"vorlix.achieve.n08", "Acme", "Complete 125 levels."},
          {"vorlix.achieve.n09", "Extraordinary Talent", "Complete 150 levels."},
          {"vorlix.achieve.n10", "Earn a Life", "Watch a video to play on."},
      }};
  return catalogue;
}

}  // namespace engine
