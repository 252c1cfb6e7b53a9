#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/platform/game_services.h"
#include "engine/platform/modal_screen.h"
#include "engine/platform/platform_service.h"
#include "engine/platform/services_catalogue.h"
#include "engine/platform/services_profile.h"

namespace engine {

/// A queued result of the game services, for the main thread: what the service records when
/// the answer arrives (`effect`, always run), then the caller's handler with the value (only
/// while `owner` lives, when one was given).
struct ServicesNotice {
  std::function<void()> effect;
  ServicesResult handler;
  bool value = false;
  Ref<Object> owner;
  bool guarded = false;
  std::string what;  // for the log: "sign-in", "score 37 on vorlix.board.level"
};

/// The stand-in for the game-services SDK (the first GameServices): a local profile for the
/// player of this machine.
///
/// Finding it: `engine.GetSystem<LocalGameServices>()` (nullptr when the run has other services
/// or none); InstallPlatformStandIns (stand_ins.h) adds it from its row of the platform's table.
///
/// Results (sign-in, progress, score) come through the notice queue: never inside the call,
/// always in phase 1 of the next frame, on the main thread, and only while `owner` (when one
/// is given: the calling component, whose members the handler uses) is alive. Every call and
/// every result is written to the log ("game services: ..."), so nothing succeeds silently.
///
/// - Sign-in signs in the local player, named by the store's "PlayerName" when set, else
///   "Player"; the result is true unless the services are off (`--services off`; then false,
///   logged "not signed in"). The signed-in player follows a change of the stored name (a new
///   sign-in under the new name, logged), as a phone's account follows its owner, checked
///   before every score and screen and in every frame.
/// - "Player" is a placeholder, no one's name: a score is refused while it is the one signed
///   in, so the board never gets a row of it.
/// - Progress for an achievement id: stored with the time it first reached 100 %; a reached
///   one reported again changes nothing (true); the empty id and ids the catalogue does not
///   know are rejected (false). Progress is not tied to sign-in, as the game reports marks
///   before it signs in.
/// - Scores: a 64-bit score for a leaderboard id; the local board keeps each player's best
///   with its date; false when not signed in or the board is unknown.
/// - Screens: the leaderboard screen (rank, name, best level) and the achievements screen (the
///   catalogue's rows: title, description, reached or not, date), full-screen through a
///   ModalScreen (focus lost and pause when the first screen opens, resume and focus gained
///   when the last one closes), with a close button `servicesCloseButton`; the back key
///   closes it too. Signed out, they say so and show the stored profile all the same.
/// - The profile is saved after every change that it keeps.
///
/// Tests script it through `settings()` (on/off), `SetProfile` (a profile in a temporary
/// folder) and `SetClock` (a fixed date), and close the screens by pressing
/// `servicesCloseButton`.
class LocalGameServices : public PlatformService<ServicesNotice>, public GameServices {
 public:
  struct Settings {
    bool enabled = true;  // --services on|off
  };
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  LocalGameServices();
  ~LocalGameServices() override;

  Settings& settings() { return settings_; }
  const ServicesCatalogue& catalogue() const { return *catalogue_; }
  void SetCatalogue(const ServicesCatalogue& catalogue) { catalogue_ = &catalogue; }
  ServicesProfile& profile() { return profile_; }
  void SetProfile(ServicesProfile profile) { profile_ = std::move(profile); }
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // GameServices.
  void SetDebugLog(bool on) override;
  /// Logs once.
  void Activate() override;
  void Authenticate(ServicesResult done, Ref<Object> owner = {}) override;
  bool authenticated() const override { return signedIn_; }
  const std::string& userName() const override { return player_; }
  void ReportProgress(std::string_view achievementId, double percent, ServicesResult done = {},
                      Ref<Object> owner = {}) override;
  void ReportScore(std::int64_t score, std::string_view leaderboardId, ServicesResult done = {},
                   Ref<Object> owner = {}) override;
  /// An unknown board shows as empty.
  void ShowLeaderboardUI(std::string_view leaderboardId) override;
  void ShowAchievementsUI() override;
  void SignOut() override;
  /// The profile was held or a save of it failed.
  bool keepingFailed() const override { return profile_.held() || profile_.saveFailed(); }

  /// A services screen is up now.
  bool screenShowing() const { return screen_.isOpen(); }
  /// Closes the screen that is up, as its close button does.
  void CloseScreen();

  // EngineSystem.
  void Added(Engine& engine) override { engine_ = &engine; }
  /// The back key closes the screen when it is on top, as a phone's back closes the services'
  /// activity.
  void AfterInput(Engine& engine) override;
  /// The signed-in player follows the stored name.
  void Advance(Engine& engine) override;

 protected:
  void Deliver(Engine& engine, const ServicesNotice& notice) override;

 private:
  void Answer(std::string what, bool value, ServicesResult done, Ref<Object> owner,
              std::function<void()> effect = {});
  /// The clock's date in UTC ("YYYY-MM-DD"), with the time ("YYYY-MM-DDTHH:MMZ", ISO 8601)
  /// when asked: what the profile and the log say is the same in every time zone.
  std::string Now(bool withTime) const;
  void OpenScreen(bool leaderboard, std::string board);
  /// The local player's name: the stored one, or the placeholder.
  std::string LocalName() const;
  /// While signed in, signs in again under the stored name when it changed.
  void FollowStoredName();

  Engine* engine_ = nullptr;
  Settings settings_;
  const ServicesCatalogue* catalogue_;
  ServicesProfile profile_;
  Clock clock_;
  ModalScreen screen_;
  std::string player_;
  bool signedIn_ = false;
  bool debugLog_ = false;
  bool activated_ = false;
};

}  // namespace engine
