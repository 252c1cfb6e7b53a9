#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameServices;
class SceneObject;
}  // namespace engine

/// The scene's link to the game services: signs the player in when first updated, opens the
/// leaderboard and achievements screens, reports achievements by number (1 to 10, as the saved
/// marks "Achievement1" ... "Achievement10" count them) and submits the level count as the
/// score of the one leaderboard. Results come back later, on the main thread, and are only
/// logged (their handlers use nothing of the component, so a result that arrives after its
/// scene has gone is logged all the same); achievement results are dropped. Nothing is retried.
class GPGDemo : public engine::Component {
 public:
  /// The leaderboard in use; set to GPGSIds::leaderboard_level before each leaderboard call.
  std::string leaderboard;
  /// Scene-set: carries the audio source of the two screen buttons' click sound.
  engine::Ref<engine::SceneObject> sound;

  /// Asks the local player to sign in; logs "Login Sucess" or "Login failed" when it is known.
  void LogIn();
  /// Click sound, then the leaderboard screen.
  void OnShowLeaderBoard();
  /// Click sound, then the achievements screen.
  void OnShowAchievement();
  /// Reports achievement number `achieve` complete (100 %), signed in or not; a number outside
  /// 1 to 10 reports the empty identifier. The result is ignored.
  void UnlockAchievement(int achieve);
  /// Submits "LevelCount" as the leaderboard score, only while signed in; logs
  /// "Update Score Success" or "Update Score Fail" when the result is known.
  void OnAddScoreToLeaderBorad();
  /// Signs the player out (for a sign-out button; the game has none).
  void OnLogOut();

 protected:
  /// Debug logging on, the services made the platform's social service, then LogIn.
  void OnStart() override;

 private:
  engine::GameServices& services() const;
};
