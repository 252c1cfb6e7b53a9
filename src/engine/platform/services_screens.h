#pragma once

#include <string>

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
