/*
 * Plays the game's social service from a profile on this machine. A report is checked and stored
 * during the call, and its answer is posted as a notice whose handler runs later from Deliver.
 * Sign-in differs: its state changes in Deliver too, just before the handler hears of it. While
 * signed in, the player's name follows the stored one, read again in Advance and before a score or
 * a screen uses it. The screens are built from the profile when opened and closed by their button
 * or the back key.
 */
#include "engine/platform/local_game_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/services_screens.h"
#include "engine/platform/standin_widgets.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"

namespace engine {

namespace {
// The store key the local player's name is kept under (the game's name entry writes it).
constexpr std::string_view kPlayerNameKey = "PlayerName";
// Doubles as the mark of a player without a name: ReportScore refuses it, so a stored name of
// exactly this text counts as none.
constexpr const char* kDefaultPlayer = "Player";
}  // namespace

LocalGameServices::LocalGameServices()
    : catalogue_(&ServicesCatalogue::Vorlix()),
      clock_([] { return std::chrono::system_clock::now(); }) {}

LocalGameServices::~LocalGameServices() = default;

// In UTC, as the Z says. Achievements keep the time to the minute, scores the day alone; the
// longer form takes 17 characters, well within the buffer.
std::string LocalGameServices::Now(bool withTime) const {
  const std::time_t t = std::chrono::system_clock::to_time_t(clock_());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, withTime ? "%Y-%m-%dT%H:%MZ" : "%Y-%m-%d", &tm);
  return buf;
}

void LocalGameServices::SetDebugLog(bool on) {
  debugLog_ = on;
  Log::Info("game services: debug log {}", on ? "on" : "off");
}

void LocalGameServices::Activate() {
  if (activated_) return;
  activated_ = true;
  Log::Info(
      "game services: active as the social service (local profile{}{})",
      settings_.enabled ? "" : ", services off",
      profile_.file().empty() ? ", kept in memory" : " in '" + profile_.file().string() + "'");
}

// Queues an answer, with an optional effect to run just before it. The handler may be empty; the
// effect still runs then.
void LocalGameServices::Answer(std::string what, bool value, ServicesResult done, Ref<Object> owner,
                               std::function<void()> effect) {
  ServicesNotice n;
  n.effect = std::move(effect);
  n.handler = std::move(done);
  n.value = value;
  // Notes whether an owner was given at all. By delivery a missing owner and a destroyed one both
  // test false, and only the second must drop the answer. Read before owner is moved from below.
  n.guarded = !(owner == static_cast<Object*>(nullptr));
  n.owner = std::move(owner);
  n.what = std::move(what);
  Post(std::move(n));
}

void LocalGameServices::Deliver(Engine&, const ServicesNotice& n) {
  // Runs first so that the handler sees the new state, and runs even when the caller is gone: a
  // sign-in holds whether or not anyone hears of it.
  if (n.effect) n.effect();
  if (debugLog_) Log::Info("game services: {} answered {}", n.what, n.value);
  if (!n.handler) return;
  if (n.guarded && !n.owner) {
    Log::Info("game services: the caller of {} is gone; its answer is dropped", n.what);
    return;
  }
  n.handler(n.value);
}

void LocalGameServices::Authenticate(ServicesResult done, Ref<Object> owner) {
  if (!settings_.enabled) {
    Log::Warn("game services: sign-in failed: not signed in (services are off)");
    Answer("sign-in", false, std::move(done), std::move(owner), [this] {
      signedIn_ = false;
      player_.clear();
    });
    return;
  }
  // Read now and captured by value; if the stored name changes before delivery, FollowStoredName
  // catches up afterwards.
  const std::string name = LocalName();
  Log::Info("game services: signing in the local player \"{}\"", name);
  Answer("sign-in", true, std::move(done), std::move(owner), [this, name] {
    signedIn_ = true;
    player_ = name;
    Log::Info("game services: signed in as \"{}\"", name);
  });
}

// Progress can only rise. True means the report was accepted, not that something changed: 40 after
// a stored 60 changes nothing and still answers true.
void LocalGameServices::ReportProgress(std::string_view id, double percent, ServicesResult done,
                                       Ref<Object> owner) {
  const std::string what = fmt::format("progress {:.1f} % of \"{}\"", percent, id);
  // Moves the handler and owner away, so a caller must return straight after it, as the check
  // below does.
  auto refuse = [&](std::string_view why) {
    Log::Warn("game services: {} refused: {}", what, why);
    Answer(what, false, std::move(done), std::move(owner));
  };
  if (const std::string_view why = catalogue_->ProgressRefusal(settings_.enabled, id); !why.empty())
    return refuse(why);
  // Creates the record on an achievement's first report.
  ServicesProfile::Progress& p = profile_.achievements()[std::string(id)];
  // A date in reached marks the achievement as complete; from then on neither the date nor the
  // percentage changes.
  if (!p.reached.empty()) {
    Log::Info("game services: {}: already reached on {}; nothing changes", what, p.reached);
  } else if (percent > p.percent) {
    // A report of 150 is stored as 100, which also sets the date on the next line.
    p.percent = std::min(percent, 100.0);
    if (p.percent >= 100.0) p.reached = Now(true);
    Log::Info("game services: {}: {}", what,
              p.reached.empty() ? "stored" : "reached on " + p.reached);
    profile_.Save();
  } else {
    Log::Info("game services: {}: not above the {:.1f} % stored; nothing changes", what, p.percent);
  }
  Answer(what, true, std::move(done), std::move(owner));
}

// Keeps one best score for each name on the board. A refused score is answered false and not
// stored for later.
void LocalGameServices::ReportScore(std::int64_t score, std::string_view board, ServicesResult done,
                                    Ref<Object> owner) {
  const std::string what = fmt::format("score {} on \"{}\"", score, board);
  auto refuse = [&](std::string_view why) {
    Log::Warn("game services: {} refused: {}", what, why);
    Answer(what, false, std::move(done), std::move(owner));
  };
  if (!settings_.enabled) return refuse("services are off");
  // Comes before the name is tested, so a name entered earlier in this same frame already counts
  // and the score goes under it.
  FollowStoredName();
  if (!signedIn_) return refuse("not signed in");
  if (player_ == kDefaultPlayer) return refuse("the player has no name yet");
  if (board != catalogue_->leaderboardId) return refuse("no such leaderboard");
  ServicesProfile::Board& b = profile_.leaderboards()[std::string(board)];
  auto it = b.find(player_);
  // An equal score does not replace the old one, so the earlier date stays. The end test comes
  // first, which also makes the iterator good to read in the else branch.
  if (it == b.end() || score > it->second.score) {
    b[player_] = {score, Now(false)};
    Log::Info("game services: {}: best of \"{}\" now", what, player_);
    profile_.Save();
  } else {
    Log::Info("game services: {}: \"{}\" keeps the best {}", what, player_, it->second.score);
  }
  Answer(what, true, std::move(done), std::move(owner));
}

std::string LocalGameServices::LocalName() const {
  std::string name = engine_->prefs().GetString(kPlayerNameKey);
  return name.empty() ? std::string(kDefaultPlayer) : name;
}

// Leaves the profile alone: scores under the old name stay there, and the new name starts a row of
// its own. Does nothing while signed out or with services off.
void LocalGameServices::FollowStoredName() {
  if (!signedIn_ || !settings_.enabled) return;
  std::string name = LocalName();
  if (name == player_) return;
  Log::Info("game services: the local player's name changed: signed in as \"{}\" now", name);
  player_ = std::move(name);
}

void LocalGameServices::Advance(Engine&) {
  FollowStoredName();
}

void LocalGameServices::OpenScreen(bool leaderboard, std::string board) {
  // Brings the name up to date before the viewer is made from it; the screen is built once here
  // and not redrawn by a later change of name.
  FollowStoredName();
  SceneObject& root = screen_.Open(
      *engine_, leaderboard ? "servicesLeaderboardScreen" : "servicesAchievementsScreen",
      standin::kShade);
  const services_screens::Viewer viewer{signedIn_, player_};
  Button& close =
      leaderboard
          ? services_screens::BuildLeaderboard(*engine_, root, *catalogue_, profile_, board, viewer)
          : services_screens::BuildAchievements(*engine_, root, *catalogue_, profile_, viewer);
  close.onClick.AddListener([this] { CloseScreen(); });
}

void LocalGameServices::ShowLeaderboardUI(std::string_view board) {
  Log::Info("game services: leaderboard screen for \"{}\"{}", board,
            signedIn_ ? "" : " (not signed in)");
  OpenScreen(true, std::string(board));
}

void LocalGameServices::ShowAchievementsUI() {
  Log::Info("game services: achievements screen{}", signedIn_ ? "" : " (not signed in)");
  OpenScreen(false, {});
}

void LocalGameServices::CloseScreen() {
  // Keeps a repeated close from logging or closing again.
  if (!screen_.isOpen()) return;
  Log::Info("game services: screen closed");
  screen_.Close();
}

void LocalGameServices::AfterInput(Engine&) {
  if (!screen_.backPressed()) return;
  Log::Info("game services: back on the screen");
  CloseScreen();
}

// Takes effect at once and posts no answer, unlike Authenticate, whose change waits for Deliver.
// The name is logged before it is cleared.
void LocalGameServices::SignOut() {
  Log::Info("game services: {}",
            signedIn_ ? "\"" + player_ + "\" signed out" : "sign-out while signed out");
  signedIn_ = false;
  player_.clear();
}

}  // namespace engine
