#include "services/gpg_demo.h"

#include <cstdint>
#include <string_view>

#include "core/dialog_button.h"
#include "core/pref_keys.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/game_services.h"
#include "engine/prefs/pref_store.h"
#include "services/gpgs_ids.h"

namespace {

std::string_view AchievementId(int achieve) {
  switch (achieve) {
    case 1:
      return GPGSIds::achievement_solid_start;
    case 2:
      return GPGSIds::achievement_great;
    case 3:
      return GPGSIds::achievement_awesome;
    case 4:
      return GPGSIds::achievement_amazing;
    case 5:
      return GPGSIds::achievement_the_best;
    case 6:
      return GPGSIds::achievement_sharp;
    case 7:
      return GPGSIds::achievement_you_are_the_champ;
    case 8:
      return GPGSIds::achievement_acme;
    case 9:
      return GPGSIds::achievement_extraordinary_talent;
    case 10:
      return GPGSIds::achievement_earn_life;
    default:
      return {};
  }
}

}  // namespace

engine::GameServices& GPGDemo::services() const {
  return engine::GameServices::Of(engine());
}

void GPGDemo::OnStart() {
  services().SetDebugLog(true);
  services().Activate();
  LogIn();
}

void GPGDemo::LogIn() {
  services().Authenticate(
      [](bool success) { engine::Log::Write(success ? "Login Sucess" : "Login failed"); });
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
  services().ReportProgress(AchievementId(achieve), 100.0);
}

void GPGDemo::OnAddScoreToLeaderBorad() {
  leaderboard = GPGSIds::leaderboard_level;
  const int levelCount = engine().prefs().GetInt(Quorvel::ABC::PrefKeys::kLevelCount);
  if (!services().authenticated()) return;
  services().ReportScore(static_cast<std::int64_t>(levelCount), leaderboard, [](bool success) {
    engine::Log::Write(success ? "Update Score Success" : "Update Score Fail");
  });
}

void GPGDemo::OnLogOut() {
  services().SignOut();
}
