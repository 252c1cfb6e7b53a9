#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What the game-services console knows of a game: its leaderboard and its achievements, with
/// the titles and descriptions the screens show. The identifiers are 18-character texts; the
/// game's own table of identifiers must hold the same values (a game test checks that).
struct ServicesCatalogue {
  struct Achievement {
    std::string id;
    std::string title;
    std::string description;
  };

  std::string leaderboardId;
  std::string leaderboardTitle;
  /// In the order the achievements screen lists them.
  std::vector<Achievement> achievements;

  const Achievement* Find(std::string_view id) const;
  /// Why a report of progress for `id` is refused, every implementation of the services
  /// alike: the services are off, the id is empty or not this game's; empty when it may go on.
  std::string_view ProgressRefusal(bool enabled, std::string_view id) const;

  /// This game's entries: the leaderboard "vorlix.board.level" and ten achievements
  /// "vorlix.achieve.n01" ... "vorlix.achieve.n10", numbered as the game numbers its marks.
  static const ServicesCatalogue& Vorlix();
};

}  // namespace engine
