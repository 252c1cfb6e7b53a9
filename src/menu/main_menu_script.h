#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
}

class GPGDemo;
class facebookAds;

/// The main menu: play (into "GamePlay", with the one-life rule), restart of all progress
/// behind a confirmation panel, exit behind a confirmation panel on the back key, share, rate,
/// more games, the social links, and a no-internet panel. Each time it is enabled it re-reports
/// the earned achievements and the level count to the game services and, 2 s later, asks for
/// an interstitial. Every frame it shows the no-internet panel while the internet is out of
/// reach, and the exit panel while the back key is held (asking for one more interstitial 2 s
/// later on every such frame).
///
/// Each button handler plays the click sound and starts its routine, which waits once (the
/// no-internet OK twice) in scaled game time and acts once; nothing guards against repeated
/// presses. The component holds no state of its own.
class MainMenuScript : public engine::Component {
 public:
  // Scene-set; the four panels start hidden.
  engine::Ref<engine::SceneObject> restartMenu;
  engine::Ref<engine::SceneObject> exitMenu;
  engine::Ref<engine::SceneObject> btnClickSound;  // carries the click sound's audio source
  engine::Ref<engine::SceneObject> shareImage;     // carries the share; showing it shares
  engine::Ref<GPGDemo> GpAchieve;
  engine::Ref<engine::SceneObject> internetMenu;
  engine::Ref<engine::SceneObject> internetOk;  // the no-internet panel's OK, scaled when pressed
  engine::Ref<facebookAds> inter;

  /// After 0.5 s: the one-life rule ("FromGamePlay" 1 or 2: "Life" = 1, then "FromGamePlay" =
  /// 0), then "GamePlay".
  void OnPlayClick();
  /// After 0.5 s the application quits.
  void OnexitMenuYESClick();
  /// After 0.5 s "MainMenu" again, which closes the exit panel.
  void OnexitMenuNOClick();
  // Links, each opened after 0.5 s: the maker's pages, the store's list of the maker's games.
  void Twitter();
  void GooglePlus();
  void facebook();
  void MoreGames();
  /// An interstitial request after 2 s, and the restart panel after 0.5 s.
  void OnResartClick();
  /// On a later frame: every key deleted, then "Life" = 3, "videoCount" = 0, "backMain" = 0;
  /// the restart panel hidden. The menu stays.
  void OnRestartMenuYESClick();
  /// After 0.5 s the restart panel goes.
  void OnRestartMenuNOClick();
  /// After 0.5 s the game's page in the app store.
  void OnRateClick();
  /// After 0.5 s the share object shows, which starts a share.
  void shareClick();
  void instagramClick();
  /// OK pressed down to 0.8 at once, back to 1 after 0.5 s, the panel hidden 0.2 s later.
  void InternetOkClick();

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  /// Starts `waitforShow`: an interstitial request 2 s later.
  void StartWaitForShow();
  /// Opens `address`, or logs that the build has none for `what`, or that the platform could
  /// not open it.
  void OpenLink(std::string_view what, std::string_view address);
  engine::Routine waitforinternetOkClick();
};
