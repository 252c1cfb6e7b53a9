/*
 * Passes sign-in, leaderboard, achievement and score requests on to the engine's game services.
 * The service is looked up through services() for each call, so the component keeps no handle to
 * it. Answers arrive through callbacks that only write a log line.
 */
#include "services/gpg_demo.h"

#include <cstdint>
#include <string_view>

#include "dialogs/dialog_button.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/game_services.h"
#include "engine/prefs/pref_store.h"
#include "save/achievements.h"
#include "save/progress.h"
#include "services/gpgs_ids.h"

engine::GameServices& GPGDemo::services() const {
  return engine::GameServices::Of(engine());
}

void GPGDemo::OnStart() {
  // Logging is switched on first so that it covers activation and sign-in, and the service is
  // activated before the sign-in is asked of it.
  services().SetDebugLog(true);
  services().Activate();
  LogIn();
}

void GPGDemo::LogIn() {
  services().Authenticate([](bool success) {
    engine::Log::Write(success ? "Login Sucess" : "Login failed",
                       success ? engine::LogLevel::Info : engine::LogLevel::Warn);
  });
}

void GPGDemo::OnShowLeaderBoard() {
  Quorvel::ABC::PlayClickSound(*sound);
  leaderboard = GPGSIds::leaderboard_level;
  services().ShowLeaderboardUI(leaderboard);
}

void GPGDemo::OnShowAchievement() {
  Quorvel::ABC::PlayClickSound(*sound);
  services().ShowAchievementsUI();
}

void GPGDemo::UnlockAchievement(int achieve) {
  using Quorvel::ABC::kAchievements;
  // Numbers count from 1: in a table of ten, 1 and 10 are known while 0 and 11 are not.
  // AchievementOf is called only for known numbers.
  const bool known = achieve >= 1 && achieve <= static_cast<int>(kAchievements.size());
  services().ReportProgress(
      known ? Quorvel::ABC::AchievementOf(achieve).servicesId : std::string_view{}, 100.0);
}

void GPGDemo::OnAddScoreToLeaderBorad() {
  leaderboard = GPGSIds::leaderboard_level;
  const int levelCount = Quorvel::ABC::Progress::Of(engine()).levelCount();
  // While signed out the score is dropped without a log line or a later attempt.
  if (!services().authenticated()) return;
  services().ReportScore(static_cast<std::int64_t>(levelCount), leaderboard, [](bool success) {
    engine::Log::Write(success ? "Update Score Success" : "Update Score Fail",
                       success ? engine::LogLevel::Info : engine::LogLevel::Warn);
  });
}

void GPGDemo::OnLogOut() {
  services().SignOut();
}
