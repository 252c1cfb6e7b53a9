/*
 * Turns the main menu's button presses and per-frame checks into delayed actions: scene loads,
 * quitting, panel changes, a progress reset and links. A handler typically passes a lambda to
 * ClickThen or WaitThen with a routine name and a delay, so the effect comes later than the press
 * and uses the scene references as they are by then. Links share OpenLink and interstitial
 * requests share StartWaitForShow. Progress is fetched from the engine at each use instead of
 * being kept here.
 */
#include "menu/main_menu_script.h"

#include <glm/vec3.hpp>

#include "ads/facebook_ads.h"
#include "base/scene_names.h"
#include "base/settings.h"
#include "dialogs/dialog_button.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "save/achievements.h"
#include "save/progress.h"
#include "services/gpg_demo.h"

using Quorvel::ABC::ClickThen;
using Quorvel::ABC::PlayClickSound;
using Quorvel::ABC::Progress;
using Quorvel::ABC::WaitThen;
namespace SceneNames = Quorvel::ABC::SceneNames;

namespace {
// Both are in seconds: kWait lies between a press and its action, kInterstitialWait between a
// trigger and the interstitial request.
constexpr float kWait = 0.5f;
constexpr float kInterstitialWait = 2.f;
}  // namespace

// ---- Engine-driven -------------------------------------------------------------------------

void MainMenuScript::OnEnable() {
  // This only schedules the request, so the reports below go out in this same call, ahead of it.
  StartWaitForShow();
  Progress progress = Progress::Of(engine());
  progress.MenuShown();
  // Nothing here remembers what was reported, so an earned mark is sent again at each enable and a
  // report that failed earlier gets another chance.
  for (const Quorvel::ABC::Achievement& a : Quorvel::ABC::kAchievements)
    if (progress.earned(a.mark)) GpAchieve->UnlockAchievement(a.mark);
  GpAchieve->OnAddScoreToLeaderBorad();
}

void MainMenuScript::OnUpdate() {
  // This check only shows the panel. Hiding it is left to the routine behind OK, and if the
  // internet is still out of reach on a later frame, the panel comes back.
  if (engine().app().internetReachability() == engine::Reachability::NotReachable)
    internetMenu->SetActive(true);
  if (Quorvel::ABC::BackKeyHeld(engine())) {
    StartWaitForShow();
    exitMenu->SetActive(true);
  }
}

void MainMenuScript::StartWaitForShow() {
  // The lambda reads inter when the wait ends, not when it is scheduled, so the reference must
  // still be good two seconds later.
  WaitThen(*this, "waitforShow", kInterstitialWait, [this] { inter->ShowInterstitial(); });
}

// ---- Buttons -------------------------------------------------------------------------------

void MainMenuScript::OnPlayClick() {
  // PlayFromMenu goes before LoadScene so that the life rule is already applied when the game
  // scene starts.
  ClickThen(*this, *btnClickSound, "waitForPlayClick", kWait, [this] {
    Progress::Of(engine()).PlayFromMenu();
    engine().LoadScene(SceneNames::kGamePlay);
  });
}

void MainMenuScript::OnexitMenuYESClick() {
  ClickThen(*this, *btnClickSound, "waitForExitYesBtn", kWait, [this] { engine().app().Quit(); });
}

void MainMenuScript::OnexitMenuNOClick() {
  // Loading the scene afresh restores its initial panel states, and it also runs OnEnable again,
  // with its reports and a new interstitial wait.
  ClickThen(*this, *btnClickSound, "waitForExitNoBtn", kWait,
            [this] { engine().LoadScene(SceneNames::kMainMenu); });
}

void MainMenuScript::Twitter() {
  // The first argument of OpenLink is only a label for the log; the address alone decides what
  // opens.
  ClickThen(*this, *btnClickSound, "waitForTwitter", kWait,
            [this] { OpenLink("Twitter", vorlix::Settings::kTwitterUrl); });
}

void MainMenuScript::GooglePlus() {
  ClickThen(*this, *btnClickSound, "waitForGooglePlus", kWait,
            [this] { OpenLink("GooglePlus", vorlix::Settings::kGooglePlusUrl); });
}

void MainMenuScript::facebook() {
  ClickThen(*this, *btnClickSound, "waitForfacebook", kWait,
            [this] { OpenLink("facebook", vorlix::Settings::kFacebookUrl); });
}

void MainMenuScript::MoreGames() {
  ClickThen(*this, *btnClickSound, "waitForMoreGames", kWait,
            [this] { OpenLink("MoreGames", vorlix::Settings::kMoreGamesUrl); });
}

void MainMenuScript::OnResartClick() {
  PlayClickSound(*btnClickSound);
  // One press starts two independent waits: the panel appears at 0.5 s and the interstitial
  // request follows at 2 s, possibly while the panel is open.
  StartWaitForShow();
  WaitThen(*this, "waitForRestartClick", kWait, [this] { restartMenu->SetActive(true); });
}

void MainMenuScript::OnRestartMenuYESClick() {
  // RestartAll runs before the panel is hidden, so the panel goes only once the reset call has
  // returned.
  ClickThen(*this, *btnClickSound, "waitForRestartYesBtn", 0.f, [this] {
    Progress::Of(engine()).RestartAll();
    restartMenu->SetActive(false);
  });
}

void MainMenuScript::OnRestartMenuNOClick() {
  ClickThen(*this, *btnClickSound, "waitForRestartNoBtn", kWait,
            [this] { restartMenu->SetActive(false); });
}

void MainMenuScript::OnRateClick() {
  ClickThen(*this, *btnClickSound, "waitForRate", kWait,
            [this] { OpenLink("OnRateClick", vorlix::Settings::kStorePageUrl); });
}

void MainMenuScript::shareClick() {
  ClickThen(*this, *btnClickSound, "waitForShareClick", kWait,
            [this] { shareImage->SetActive(true); });
}

void MainMenuScript::instagramClick() {
  ClickThen(*this, *btnClickSound, "waitForinstagramClick", kWait,
            [this] { OpenLink("instagramClick", vorlix::Settings::kInstagramUrl); });
}

void MainMenuScript::InternetOkClick() {
  PlayClickSound(*btnClickSound);
  internetOk->transform().SetLocalScale(glm::vec3(0.8f));
  engine::Log::Trace("routine waitforinternetOkClick started");
  StartRoutine(waitforinternetOkClick());
}

// The full scale returns at 0.5 s and the panel goes at 0.5 + 0.2 = 0.7 s, which leaves the
// release visible and the button at its normal size for the next showing.
engine::Routine MainMenuScript::waitforinternetOkClick() {
  co_await engine::WaitSeconds{kWait};
  internetOk->transform().SetLocalScale(glm::vec3(1.f));
  co_await engine::WaitSeconds{0.2f};
  internetMenu->SetActive(false);
}

void MainMenuScript::OpenLink(std::string_view what, std::string_view address) {
  // An empty address means the link is not configured, so the platform is not asked at all.
  if (address.empty()) {
    engine::Log::Info("{}: no address is set for this link in this build", what);
    return;
  }
  // The platform says only whether it could hand the link on; when it could not, the press
  // did nothing the player can see, so the log says it.
  if (!engine().app().OpenURL(address))
    engine::Log::Warn("{}: the link {} could not be opened", what, address);
}
