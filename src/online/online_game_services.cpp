/*
 * Game calls on the main thread turn into jobs in the board's account, held by the rules and saved
 * in the profile, and the transport is then woken to send them. The transport comes back through
 * NextTask, Sent and ReadDone, which may run on its worker thread, so the profile, the rules and
 * the drain's log lines are touched under one mutex. Whatever those calls mean for sign-in state
 * or screens is posted as a closure and run later by Deliver on the main thread. The settings and
 * the profile have to be in place before Start, and Finish drains the transport before the last
 * save. The mutex is not recursive: a method that locks must not be called with it held, while
 * SaveLocked must be.
 */
#include "online/online_game_services.h"

#include <algorithm>
#include <cassert>
#include <ctime>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/services_screens.h"
#include "engine/platform/standin_widgets.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "online/board_url.h"
#include "online/progress_protocol.h"
#include "save/pref_keys.h"

namespace vorlix::online {

namespace {

using Job = BoardAccount::Job;
using Kind = BoardSender::Outcome::Kind;

// Each call of the device gives 32 bits, so a word joins two of them and the key is made from 128
// random bits.
std::string NewKey() {
  std::random_device device;
  auto word = [&device] { return (std::uint64_t{device()} << 32) | device(); };
  return board_protocol::NewRegistrationKey(word(), word());
}

// The cast keeps the low bits of the clock's count, which change fastest, so two runs seldom get
// the same seed. The registration key does not use it.
unsigned Seed() {
  return static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// A damaged entry as the log keeps it: its text, the token's characters not shown.
std::string EntryForTheLog(nlohmann::json entry) {
  // The entry was taken by value, so hiding the token here leaves the profile's own copy as it
  // was.
  if (entry.is_object() && entry.contains("token") && entry["token"].is_string())
    entry["token"] = fmt::format("({} bytes, not shown)", entry["token"].get<std::string>().size());
  // Compact, on one line and with non-ASCII characters escaped. The replace handler matters for a
  // damaged entry: bytes that are not valid UTF-8 would make the default dump throw.
  std::string text = entry.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // The dump is plain ASCII, so the cut cannot split a character. The longest text returned is
  // 2003 characters.
  if (text.size() > 2000) text = text.substr(0, 2000) + "...";
  return text;
}

}  // namespace

OnlineGameServices::OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client)
    : OnlineGameServices(std::move(board), std::move(client), nullptr) {}

OnlineGameServices::OnlineGameServices(std::string board, std::unique_ptr<AsyncHttpClient> client)
    : OnlineGameServices(std::move(board), nullptr, std::move(client)) {}

// Both public constructors end here with one of the two clients null. The rules are given the
// member board_, not the parameter, which is already moved from by then.
OnlineGameServices::OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client,
                                       std::unique_ptr<AsyncHttpClient> async)
    : board_(std::move(board)),
      catalogue_(&engine::ServicesCatalogue::Vorlix()),
      rules_(board_, {}, Seed(), NewKey) {
  // Exactly one client may be given: both or neither fails the assertion.
  assert((client != nullptr) != (async != nullptr) && "one transport");
  // The transport gets this object as its host while the constructor still runs, so it is only
  // made here. Its sending begins in Start.
  transport_ = client ? MakeWorkerTransport(*this, std::move(client))
                      : MakePumpTransport(*this, std::move(async));
}

OnlineGameServices::~OnlineGameServices() {
  Finish();
}

// Reached from Shutdown and again from the destructor; the flag lets only the first call through.
// Services that were never started skip the drain but still save the profile.
void OnlineGameServices::Finish() {
  if (finished_) return;
  finished_ = true;
  if (started_) {
    const Clock::time_point until = Clock::now() + settings_.drainTime;
    {
      // The lock covers BeginDrain alone. The transport's last NextTask and Sent calls need the
      // same mutex, so holding it across the transport's Finish would block them.
      std::lock_guard lock(mutex_);
      rules_.BeginDrain(until);
    }
    transport_->Finish(until);
  }
  std::lock_guard lock(mutex_);
  // Sent stored these lines during the drain instead of posting them, as no later frame can be
  // counted on to deliver a notice.
  for (const std::string& line : drainLog_) engine::Log::Info("game services: board: {}", line);
  drainLog_.clear();
  const BoardAccount& a = rules_.account();
  if (!a.outbox.empty())
    engine::Log::Info(
        "game services: {} report{} for the board wait{} in the profile for the next run",
        a.outbox.size(), a.outbox.size() == 1 ? "" : "s", a.outbox.size() == 1 ? "s" : "");
  // Saved even when the outbox is empty, so that keepingFailed tells how this last save went.
  SaveLocked();
}

void OnlineGameServices::SetProfile(engine::ServicesProfile profile) {
  assert(!started_ && "the profile is set before the services start sending");
  std::lock_guard lock(mutex_);
  profile_ = std::move(profile);
  // Starts as an empty account, which stays in use when the profile has no entry for this board or
  // the entry cannot be read. A damaged entry is replaced in the profile by the next SaveLocked.
  BoardAccount account;
  if (auto it = profile_.boards().find(board_); it != profile_.boards().end()) {
    if (auto read = BoardAccount::FromJson(it->second)) {
      account = std::move(*read);
    } else {
      // This entry alone goes: the achievements and the other boards' entries stay.
      engine::Log::Warn(
          "game services: the profile's entry for the board {} is damaged ({}); it is set aside "
          "and this device registers anew. The entry was: {}",
          ShortBoardUrl(board_), read.error(), EntryForTheLog(it->second));
    }
  }
  rules_.account() = std::move(account);
}

// With the services off nothing is marked as started, so Finish has no transport to end.
void OnlineGameServices::Start() {
  if (started_ || !settings_.enabled) return;
  started_ = true;
  bool registered;
  {
    std::lock_guard lock(mutex_);
    // The constructor gave the rules an empty policy, because the settings can still be changed up
    // to this point.
    rules_.SetPolicy(settings_.retry, Seed());
    registered = rules_.account().registered();
  }
  // A registration kept: signed in now, as a phone's services are when the game starts.
  if (registered) SignedInNow("registration kept on this device");
  // Comes before the transport starts, so a job that this puts in the outbox is there when the
  // first task is chosen.
  StartProgressSync();
  transport_->Start();
}

BoardAccount OnlineGameServices::account() const {
  std::lock_guard lock(mutex_);
  return rules_.account();
}

// The caller holds mutex_. The account in the rules is the current one; the profile's entry is
// only its written form and is made anew at each save.
void OnlineGameServices::SaveLocked() {
  profile_.boards()[board_] = rules_.account().ToJson();
  profile_.Save();
}

void OnlineGameServices::Wake() {
  transport_->Wake();
}

bool OnlineGameServices::keepingFailed() const {
  std::lock_guard lock(mutex_);
  return profile_.held() || profile_.saveFailed();
}

void OnlineGameServices::SetDebugLog(bool on) {
  debugLog_ = on;
  engine::Log::Info("game services: debug log {}", on ? "on" : "off");
}

void OnlineGameServices::Activate() {
  if (activated_) return;
  activated_ = true;
  engine::Log::Info("game services: active as the social service (online board at {}{}{})",
                    ShortBoardUrl(board_), settings_.enabled ? "" : ", services off",
                    profile_.file().empty() ? ", profile kept in memory"
                                            : ", profile in '" + profile_.file().string() + "'");
}

// Posts the answer rather than calling `done` directly, so a caller never gets its result from
// inside its own call. `effect` runs just before `done`, which therefore sees the new sign-in
// state, and it runs even when the owner is gone or no callback was given.
void OnlineGameServices::Answer(std::string what, bool value, engine::ServicesResult done,
                                engine::Ref<engine::Object> owner, std::function<void()> effect) {
  // Noted before the owner is moved away: at delivery an owner that has died and one that was
  // never given both test false, and only the first may drop the answer.
  const bool guarded = !(owner == static_cast<engine::Object*>(nullptr));
  Post({[this, what = std::move(what), value, done = std::move(done), owner = std::move(owner),
         guarded, effect = std::move(effect)] {
    if (effect) effect();
    if (debugLog_) engine::Log::Info("game services: {} answered {}", what, value);
    if (!done) return;
    if (guarded && !owner) {
      engine::Log::Info("game services: the caller of {} is gone; its answer is dropped", what);
      return;
    }
    done(value);
  }});
}

// Runs on the main thread, which is why posted closures may use the members that have no lock.
void OnlineGameServices::Deliver(engine::Engine&, const OnlineNotice& notice) {
  if (notice.run) notice.run();
}

// Called every frame once sign-in was asked for. Comparing with lastName_ first means an unchanged
// name costs neither the lock nor a save.
void OnlineGameServices::SyncName() {
  if (!engine_) return;
  const std::string name = engine_->prefs().GetString(Quorvel::ABC::PrefKeys::kPlayerName);
  if (name == lastName_) return;
  // Remembered before the empty check, so an emptied name is passed over once and then ends at the
  // comparison. The board keeps the name it had.
  lastName_ = name;
  if (name.empty()) return;
  if (signedIn_ && player_ != name) {
    // The signed-in player follows the stored name, as the board will once it is sent.
    engine::Log::Info("game services: the signed-in player is \"{}\" now", name);
    player_ = name;
  }
  std::lock_guard lock(mutex_);
  // False when there is nothing new to send; the profile is then not written and the transport not
  // woken.
  if (rules_.account().QueueName(name)) {
    engine::Log::Info("game services: the name \"{}\" is queued for the board", name);
    SaveLocked();
    Wake();
  }
}

// Scores reported before sign-in were refused by ReportScore, so a fresh registration takes the
// best from the store instead.
void OnlineGameServices::QueueStoredBest() {
  if (!engine_) return;
  const int best = engine_->prefs().GetInt(Quorvel::ABC::PrefKeys::kLevelCount);
  // The same limits as in ReportScore. A stored level outside them is passed over silently, since
  // no caller waits for an answer.
  if (best < board_protocol::kBestLeast || best > board_protocol::kBestMost) return;
  {
    std::lock_guard lock(mutex_);
    if (!rules_.account().QueueBest(best)) return;
    engine::Log::Info("game services: the best level {} of this device is queued for the board",
                      best);
    SaveLocked();
  }
  Wake();
}

void OnlineGameServices::AfterInput(engine::Engine&) {
  // Back on a screen of the board closes it, as it closes the local profile's.
  if (screen_.backPressed()) {
    engine::Log::Info("game services: back on the screen");
    CloseScreen();
  }
  // The name is followed from the first Authenticate on, and SignOut does not end that.
  if (signInAsked_) SyncName();
  SyncProgress();
  TransferKeys();
  // Last in the frame, so jobs queued by the steps above can be taken up by a transport that works
  // by frames without waiting for the next one.
  transport_->Frame();
}

// Changes main-thread state only and asks the board nothing. An empty stored name, or no engine
// yet, gives "Player", which is shown but not queued as a name.
void OnlineGameServices::SignedInNow(const std::string& why) {
  signedIn_ = true;
  const std::string stored =
      engine_ ? engine_->prefs().GetString(Quorvel::ABC::PrefKeys::kPlayerName) : std::string();
  player_ = stored.empty() ? std::string("Player") : stored;
  engine::Log::Info("game services: signed in on the board as \"{}\" ({})", player_, why);
}

void OnlineGameServices::Authenticate(engine::ServicesResult done,
                                      engine::Ref<engine::Object> owner) {
  if (!settings_.enabled) {
    engine::Log::Warn("game services: sign-in failed: not signed in (services are off)");
    // The state is cleared in the effect, so authenticated() keeps its old value until the answer
    // is delivered.
    Answer("sign-in", false, std::move(done), std::move(owner), [this] {
      signedIn_ = false;
      player_.clear();
    });
    return;
  }
  // Without this an unchanged name would end at SyncName's comparison and not be checked against
  // the account.
  lastName_.clear();  // the name is looked at again now
  signInAsked_ = true;
  // Takes the mutex itself, so it has to run before the block below locks it.
  SyncName();
  bool registered;
  {
    std::lock_guard lock(mutex_);
    registered = rules_.account().registered();
    // A sign-in the player asked for tries the board now, not after the back-off.
    rules_.AskRegistration();
  }
  Wake();
  if (registered) {
    engine::Log::Info("game services: signing in with this device's registration on the board");
    Answer("sign-in", true, std::move(done), std::move(owner),
           [this] { SignedInNow("registration kept on this device"); });
    return;
  }
  engine::Log::Info("game services: registering this device on the board");
  // No answer yet: the callback waits here until Sent's notice about a registration takes the
  // list. Several sign-ins asked for meanwhile share that one registration.
  waitingSignIn_.emplace_back(std::move(done), std::move(owner));
}

void OnlineGameServices::ReportProgress(std::string_view id, double percent,
                                        engine::ServicesResult done,
                                        engine::Ref<engine::Object> owner) {
  // The text is rounded but the test below is not: 99.96 is logged as "100.0 %" and still counts
  // as below 100.
  const std::string what = fmt::format("progress {:.1f} % of \"{}\"", percent, id);
  // Moves the callback and its owner out, so it may run once at most, and each use returns at
  // once.
  auto refuse = [&](std::string_view why) {
    engine::Log::Warn("game services: {} refused: {}", what, why);
    Answer(what, false, std::move(done), std::move(owner));
  };
  if (const std::string_view why = catalogue_->ProgressRefusal(settings_.enabled, id); !why.empty())
    return refuse(why);
  // Answered true although nothing is kept: a partial percentage goes neither into the profile nor
  // into the outbox.
  if (percent < 100.0) {
    // The board keeps reached achievements only.
    engine::Log::Info("game services: {}: below 100 %, nothing for the board", what);
    Answer(what, true, std::move(done), std::move(owner));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    engine::ServicesProfile::Progress& p = profile_.achievements()[std::string(id)];
    // Set only the first time, so a repeated report keeps the moment at which the achievement was
    // first reached.
    if (p.reached.empty()) {
      p.percent = 100.0;
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      gmtime_r(&t, &tm);
      char buf[32];
      // UTC to the minute. A four-digit year gives 17 characters, well within the buffer.
      std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%MZ", &tm);
      p.reached = buf;
    }
    const bool queued = rules_.account().QueueAchievement(std::string(id));
    engine::Log::Info("game services: {}: {}", what,
                      queued ? "queued for the board" : "the board has it or it is queued already");
    // Saved even when nothing was queued, because the local record above may be new.
    SaveLocked();
  }
  Wake();
  Answer(what, true, std::move(done), std::move(owner));
}

// Unlike ReportProgress this needs a signed-in player. The checks run in order and the first that
// fails gives the logged reason.
void OnlineGameServices::ReportScore(std::int64_t score, std::string_view board,
                                     engine::ServicesResult done,
                                     engine::Ref<engine::Object> owner) {
  const std::string what = fmt::format("score {} on \"{}\"", score, board);
  auto refuse = [&](std::string_view why) {
    engine::Log::Warn("game services: {} refused: {}", what, why);
    Answer(what, false, std::move(done), std::move(owner));
  };
  if (!settings_.enabled) return refuse("services are off");
  if (!signedIn_) return refuse("not signed in");
  if (board != catalogue_->leaderboardId) return refuse("no such leaderboard");
  if (score < board_protocol::kBestLeast || score > board_protocol::kBestMost)
    return refuse(fmt::format("the board keeps levels from {} to {}", board_protocol::kBestLeast,
                              board_protocol::kBestMost));
  {
    std::lock_guard lock(mutex_);
    const bool queued = rules_.account().QueueBest(score);
    engine::Log::Info(
        "game services: {}: {}", what,
        queued ? "queued for the board" : "the board has it or a higher one is queued");
    // A score that is not queued changed nothing, so no save is needed. The caller still gets
    // true, as the board has it or a higher one is on its way.
    if (queued) SaveLocked();
  }
  Wake();
  Answer(what, true, std::move(done), std::move(owner));
}

// Ends the sign-in on this device only. The registration and the outbox stay, so reports already
// queued are still sent and a later sign-in needs no new registration.
void OnlineGameServices::SignOut() {
  engine::Log::Info("game services: {}",
                    signedIn_ ? "\"" + player_ + "\" signed out" : "sign-out while signed out");
  signedIn_ = false;
  player_.clear();
}

// ---- The transport's calls ---------------------------------------------------------------

BoardRules::Task OnlineGameServices::NextTask() {
  // The lock is held while a task is chosen and, if needed, saved. The request itself goes out
  // after the return, so the main thread does not wait on the network here.
  std::lock_guard lock(mutex_);
  BoardRules::Task task = rules_.Next(Clock::now());
  // The registration's key is kept before the request that carries it goes.
  if (task.saveFirst) SaveLocked();
  return task;
}

// The rules apply the answer to the account first, under the lock. What follows for the main
// thread is worked out here and posted, except during the drain.
void OnlineGameServices::Sent(const BoardSender::Send& send, const HttpAnswer& answer) {
  std::lock_guard lock(mutex_);
  const BoardSender::Outcome outcome = rules_.Sent(send, answer, Clock::now());
  const bool registration = send.step == BoardSender::Step::Register;
  const bool registered = rules_.account().registered();
  // A fetch that ended (the board's copy, or none for good) settles the question of a restore.
  const bool fetchEnded =
      send.step == BoardSender::Step::Fetch && !rules_.account().Queued(Job::Kind::Fetch);
  // Stays empty when the fetch ended without a copy that can be read, and CopyFetched is then told
  // that there is none.
  std::optional<nlohmann::json> fetched;
  if (fetchEnded && outcome.kind == Kind::Done)
    if (auto copy = progress_protocol::ReadCopy(answer.body); copy && copy->progress.is_object())
      fetched = copy->progress;
  if (rules_.draining()) {
    // The main thread waits in Finish, which writes these lines after the transport ends.
    drainLog_.push_back(outcome.what);
    // No question can be asked now: the board's copy is asked for again in the next run.
    if (send.step == BoardSender::Step::Fetch && restoreHold_) rules_.account().QueueFetch();
    // Saved on the spot, since the posted path below is not taken during the drain.
    SaveLocked();
    return;
  }
  // Captures values only: `send` and `answer` are references that may be gone when the notice
  // runs.
  Post({[this, registration, registered, outcome, fetchEnded, fetched] {
    engine::Log::Info("game services: board: {}", outcome.what);
    if (outcome.kind != Kind::Retry) {  // a retry changed nothing
      // Released at the end of this block. QueueStoredBest below takes the mutex again and would
      // otherwise deadlock.
      std::lock_guard relock(mutex_);
      SaveLocked();
    }
    if (fetchEnded) CopyFetched(fetched);
    if (!registration) return;
    // Skipped when the player is signed in already, so the stored best is queued once for a new
    // sign-in.
    if (registered && !signedIn_) {
      SignedInNow("this device is registered now");
      QueueStoredBest();
    }
    // A registration that failed answers the sign-ins waiting for it: the board is away.
    if (!registered && outcome.kind == Kind::Dropped) return;
    const bool ok = registered;
    // The list is emptied before anything is answered, so no sign-in is answered twice and a new
    // one starts a fresh list.
    auto waiting = std::exchange(waitingSignIn_, {});
    if (!ok && !waiting.empty())
      engine::Log::Warn("game services: sign-in failed: the board cannot be reached ({})",
                        outcome.what);
    // Answer posts once more, so the callbacks run from notices of their own and not inside this
    // one.
    for (auto& [done, owner] : waiting) Answer("sign-in", ok, std::move(done), std::move(owner));
  }});
}

void OnlineGameServices::ReadDone(BoardRead& read) {
  std::lock_guard lock(mutex_);
  // Has to come before the capture below, which moves the result out of the read.
  rules_.ReadDone(read.result().reached, Clock::now());
  Post({[this, asked = read.asked(), result = std::move(read.result())] {
    ShowRead(asked, result);
  }});
}

// ---- The screens -------------------------------------------------------------------------

void OnlineGameServices::OpenScreen(Screen kind) {
  // Needs the engine, so the services must have been added to it before a screen is asked for.
  screen_.Open(
      *engine_,
      kind == Screen::Leaderboard ? "servicesLeaderboardScreen" : "servicesAchievementsScreen",
      engine::standin::kShade);
  screenKind_ = kind;
  // Tags the read with this opening. If the leaderboard was opening 1 and the achievements are
  // opening 2, an answer tagged 1 no longer matches and ShowRead drops it.
  ++generation_;
  // A null result means "not answered yet", so the page is up before the board is asked.
  BuildScreen(kind, nullptr);
  {
    std::lock_guard lock(mutex_);
    rules_.AskRead({kind, generation_});
  }
  Wake();
}

void OnlineGameServices::ShowRead(const BoardRead::Asked& read, const BoardRead::Result& result) {
  // Comes before the check below because the transfer screens are separate from screen_, whose
  // state and generation say nothing about them.
  if (read.screen == Screen::NewCode || read.screen == Screen::TakeCode)
    return TransferAnswered(read, result);
  if (!screen_.isOpen() || read.generation != generation_) return;  // closed or replaced
  if (result.reached)
    engine::Log::Info("game services: the board answered for the {} screen",
                      read.screen == Screen::Leaderboard ? "leaderboard" : "achievements");
  else
    engine::Log::Warn("game services: the board cannot be reached for the {} screen: {}",
                      read.screen == Screen::Leaderboard ? "leaderboard" : "achievements",
                      result.problem);
  BuildScreen(read.screen, &result);
}

// Used twice for each opening: with null while the board is asked, then with the answer. A result
// that did not reach the board falls back to what the account knows.
void OnlineGameServices::BuildScreen(Screen kind, const BoardRead::Result* result) {
  engine::SceneObject* root = screen_.root();
  if (!root) return;
  // The page is made again from the answer: the old one goes (its handles test false at once).
  if (engine::Transform* old = root->transform().Find("servicesPage"))
    engine_->Destroy(old->object());
  // Copied under the lock, so the page is built without holding up the worker, and the job
  // pointers taken from the copy stay valid until this method returns.
  const BoardAccount account = [this] {
    std::lock_guard lock(mutex_);
    return rules_.account();
  }();
  engine::services_screens::PageSource source{"online board", {}};
  const engine::services_screens::Viewer viewer{signedIn_, player_};
  if (!result) {
    source.note = "Asking the board...";
  } else if (!result->reached) {
    source.note = "The board cannot be reached: showing what this device knows.";
  }
  // Both builders may replace the note set above with a more exact one, which is why `source` is
  // passed by reference.
  engine::Button& close = kind == Screen::Leaderboard
                              ? BuildLeaderboardPage(*root, account, result, source, viewer)
                              : BuildAchievementsPage(*root, account, result, source, viewer);
  close.onClick.AddListener([this] { CloseScreen(); });
}

engine::Button& OnlineGameServices::BuildLeaderboardPage(
    engine::SceneObject& root, const BoardAccount& account, const BoardRead::Result* result,
    engine::services_screens::PageSource& source, const engine::services_screens::Viewer& viewer) {
  std::vector<engine::services_screens::BoardRow> rows;
  std::string empty = "No scores on the board yet.";
  if (result && result->reached) {
    // A player without a name is shown as "-". The row whose rank equals the player's own is
    // marked as theirs.
    for (const board_protocol::Entry& en : result->top)
      rows.push_back({en.rank, en.name.empty() ? "-" : en.name, std::to_string(en.best), en.date,
                      en.rank == result->ownRank});
    // Only for a rank below the rows shown: with eight rows, rank 12 gives "You are #12 on the
    // board.", while rank 8 is marked in its row instead.
    if (result->ownRank > static_cast<int>(result->top.size()) && !rows.empty())
      source.note = fmt::format("You are #{} on the board.", result->ownRank);
  } else {
    const Job* queued = account.Queued(Job::Kind::Best);
    // The higher of the best in the account and the one still queued: 7 in the account and 9
    // queued gives 9, shown as waiting to be sent.
    const std::int64_t best = std::max(account.best, queued ? queued->best : 0);
    empty = result ? "The board cannot be reached." : "Asking the board...";
    if (best > 0)
      empty =
          fmt::format("Your best here: level {}{}", best, queued ? " (waiting to be sent)" : "");
  }
  engine::Button& close = engine::services_screens::BuildLeaderboardPage(
      *engine_, root, catalogue_->leaderboardTitle, rows, empty, source, viewer);
  // Only this page gets the buttons for moving to another device; the achievements page has none.
  AddTransferButtons(root);
  return close;
}

engine::Button& OnlineGameServices::BuildAchievementsPage(
    engine::SceneObject& root, const BoardAccount& account, const BoardRead::Result* result,
    engine::services_screens::PageSource& source, const engine::services_screens::Viewer& viewer) {
  const Job* queued = account.Queued(Job::Kind::Achievements);
  std::vector<engine::services_screens::AchievementRow> rows;
  int reached = 0;
  for (const engine::ServicesCatalogue::Achievement& a : catalogue_->achievements) {
    // An answer from the board decides alone, even against the account. Without one the account's
    // own list is used.
    const bool onBoard = result && result->reached ? result->unlocked.contains(a.id)
                                                   : account.unlocked.contains(a.id);
    const bool waiting =
        queued && std::find(queued->ids.begin(), queued->ids.end(), a.id) != queued->ids.end();
    // Achievements still waiting are not counted: with 3 on the board and 1 queued out of 10, the
    // title says "3 of 10".
    if (onBoard) ++reached;
    rows.push_back({a.title, a.description, onBoard,
                    onBoard   ? "On the board"
                    : waiting ? "Reached\nsent soon"
                              : "Not yet"});
  }
  // Replaces the general note about an unreachable board, since a device without a registration
  // has no results there yet.
  if (result && !result->reached && !account.registered())
    source.note = "Not registered on the board yet.";
  return engine::services_screens::BuildAchievementsPage(
      *engine_, root,
      fmt::format("{} of {} on the board", reached, catalogue_->achievements.size()), rows, source,
      viewer);
}

// The name is only logged: the page that opens is that of the catalogue's one leaderboard.
void OnlineGameServices::ShowLeaderboardUI(std::string_view board) {
  engine::Log::Info("game services: leaderboard screen for \"{}\" from the board{}", board,
                    signedIn_ ? "" : " (not signed in)");
  OpenScreen(Screen::Leaderboard);
}

void OnlineGameServices::ShowAchievementsUI() {
  engine::Log::Info("game services: achievements screen from the board{}",
                    signedIn_ ? "" : " (not signed in)");
  OpenScreen(Screen::Achievements);
}

// An answer still on its way needs no cancelling: ShowRead drops it because the screen is closed,
// or because a reopened one has a new generation.
void OnlineGameServices::CloseScreen() {
  if (!screen_.isOpen()) return;
  engine::Log::Info("game services: screen closed");
  screen_.Close();
}

engine::GameServices* AddOnlineGameServices(engine::Engine& engine,
                                            const engine::StandInOptions& options) {
#ifdef __EMSCRIPTEN__
  // The page has no threads: its requests are the browser's, answered in a later frame.
  auto& services =
      engine.AddSystem(std::make_unique<OnlineGameServices>(options.board, MakeAsyncHttpClient()));
#else
  // The engine owns the services from here on, so the pointer returned below is not for the caller
  // to delete.
  auto& services =
      engine.AddSystem(std::make_unique<OnlineGameServices>(options.board, MakeHttpClient()));
#endif
  // The switch and the profile are set before Start, which reads both. Without a file the default
  // profile stays, kept in memory only.
  services.settings().enabled = options.services;
  if (!options.servicesFile.empty())
    services.SetProfile(engine::ServicesProfile(options.servicesFile));
  services.Start();
  return &services;
}

}  // namespace vorlix::online
