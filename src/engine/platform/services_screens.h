#pragma once

#include <string>
#include <vector>

namespace engine {

class Button;
class Engine;
class SceneObject;
struct ServicesCatalogue;
class ServicesProfile;

/// The game services' two screens, built as UI under a modal screen's root: a full-screen
/// page with a header, the rows, and the close button `servicesCloseButton` at the bottom.
namespace services_screens {

/// Who is looking: "Signed in as ABC" or why no one is.
struct Viewer {
  bool signedIn = false;
  std::string player;
};

/// One row of a leaderboard page, as shown.
struct BoardRow {
  int rank = 0;
  std::string player;
  std::string best;
  std::string date;
  bool you = false;
};

/// One row of an achievements page, as shown.
struct AchievementRow {
  std::string title;
  std::string description;
  bool done = false;
  std::string status;  // "Not yet", "Reached\n2024-06-11", "40 %"
};

/// What a page says about where its rows come from: the header's service line ("local
/// profile", "online board"), and a line under the rows (empty: none) that says, for example,
/// that the board cannot be reached.
struct PageSource {
  std::string service = "local profile";
  std::string note;
};

/// A leaderboard page: the rows as given (the first eight; "and N more" below), or `empty`
/// when there are none. Returns the close button.
Button& BuildLeaderboardPage(Engine& e, SceneObject& root, const std::string& subtitle,
                             const std::vector<BoardRow>& rows, const std::string& empty,
                             const PageSource& source, const Viewer& viewer);

/// An achievements page with the rows as given. Returns the close button.
Button& BuildAchievementsPage(Engine& e, SceneObject& root, const std::string& subtitle,
                              const std::vector<AchievementRow>& rows, const PageSource& source,
                              const Viewer& viewer);

/// Rank, name, best score and its date of every player on `board`, best first (ties by name);
/// "No scores yet" when there are none. Returns the close button.
Button& BuildLeaderboard(Engine& e, SceneObject& root, const ServicesCatalogue& catalogue,
                         const ServicesProfile& profile, const std::string& board,
                         const Viewer& viewer);

/// One row per achievement of the catalogue: title, description, reached (with its date) or not.
/// Returns the close button.
Button& BuildAchievements(Engine& e, SceneObject& root, const ServicesCatalogue& catalogue,
                          const ServicesProfile& profile, const Viewer& viewer);

}  // namespace services_screens
}  // namespace engine
