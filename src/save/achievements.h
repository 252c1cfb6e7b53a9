#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <string_view>

namespace Quorvel::ABC {

/// One achievement of the game: its mark's number, the level count whose completion earns it,
/// the saved key of its mark and its identifier at the game services.
struct Achievement {
  int mark;
  /// The "LevelCount" whose completion earns the mark; kByFirstContinue for the one that the
  /// first rewarded continue earns instead.
  int levelCount;
  std::string_view key;
  std::string_view servicesId;
};

/// The level count of the achievement that no level earns (no level has the number 0).
inline constexpr int kByFirstContinue = 0;

/// The ten achievements, element i being mark i + 1: the one table that the level flow (which
/// earns marks 1 to 9), the continue (mark 10), the saved keys and the game services' reports
/// read. Keys and identifiers are part of the saved file and of the services' console, so none
/// of them ever changes.
inline constexpr std::array<Achievement, 10> kAchievements = {{
    {1, 1, "Achievement1", "vorlix.achieve.n01"},
    {2, 5, "Achievement2", "vorlix.achieve.n02"},
    {3, 10, "Achievement3", "vorlix.achieve.n03"},
    {4, 25, "Achievement4", "vorlix.achieve.n04"},
    {5, 50, "Achievement5", "vorlix.achieve.n05"},
    {6, 75, "Achievement6", "vorlix.achieve.n06"},
    {7, 100, "Achievement7", "vorlix.achieve.n07"},
    {8, 125, "Achievement8", "vorlix.achieve.n08"},
    {9, 150, "Achievement9", "vorlix.achieve.n09"},
    {10, kByFirstContinue, "Achievement10", "vorlix.achieve.n10"},
}};

/// The mark earned by the first rewarded continue.
inline constexpr int kFirstContinueMark = 10;

/// Achievement `mark`, 1 to 10. A number outside that range is a caller's error: it asserts,
/// and yields an entry with an empty key and identifier where assertions are off.
constexpr Achievement AchievementOf(int mark) {
  assert(mark >= 1 && mark <= static_cast<int>(kAchievements.size()));
  return mark >= 1 && mark <= static_cast<int>(kAchievements.size())
             ? kAchievements[static_cast<std::size_t>(mark - 1)]
             : Achievement{mark, kByFirstContinue, {}, {}};
}

}  // namespace Quorvel::ABC
