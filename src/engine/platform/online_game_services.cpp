/*
 * Keeps names, levels and reached achievements in a saved account for one online board and sends
 * them there, answering the game's reports without waiting for the board. The main thread changes
 * the account under mutex_ and wakes the transport, which gets one task at a time from
 * NextTaskLocked: a blocking client works on its own thread, an asynchronous one is polled in
 * every frame. Finished requests come back as posted notices, which update the sign-in and the
 * open screen. SetProfile has to come before Start, and nothing is sent until Start has run with
 * the services enabled.
 */
#include "engine/platform/online_game_services.h"

#include <algorithm>
#include <cassert>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/services_screens.h"
#include "engine/platform/standin_widgets.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"

namespace engine {

namespace {

constexpr std::string_view kPlayerNameKey = "PlayerName";
// The number of rows asked of the board for the leaderboard page. A player ranked below them is
// told the rank in a note instead of a highlighted row.
constexpr int kTopShown = 8;
using Job = BoardAccount::Job;

}  // namespace

OnlineGameServices::OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client)
    : OnlineGameServices(std::move(board), std::move(client), nullptr) {}

OnlineGameServices::OnlineGameServices(std::string board, std::unique_ptr<AsyncHttpClient> client)
    : OnlineGameServices(std::move(board), nullptr, std::move(client)) {}

// Both public constructors end here with one of the two clients null. The sender is built from the
// member board_, as the parameter has been moved from by then, so board_ must stay declared before
// sender_.
OnlineGameServices::OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client,
                                       std::unique_ptr<AsyncHttpClient> async)
    : board_(std::move(board)),
      catalogue_(&ServicesCatalogue::Vorlix()),
      sender_(board_, {}, static_cast<unsigned>(Clock::now().time_since_epoch().count())),
      client_(std::move(client)),
      async_(std::move(async)) {
  assert((client_ != nullptr) != (async_ != nullptr) && "one transport");
}

// With a blocking client, this lets the worker send what it can within the drain time and waits
// for it. With an asynchronous client nothing is drained: queued reports stay in the saved profile
// for the next run.
OnlineGameServices::~OnlineGameServices() {
  if (worker_.joinable()) {
    {
      // The flag is set under the mutex so that the worker cannot check it, miss the change and
      // then go to sleep after the notification has already passed.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  std::lock_guard lock(mutex_);
  for (const std::string& line : drainLog_) Log::Info("game services: board: {}", line);
  const BoardAccount& a = accountLocked();
  if (!a.outbox.empty())
    Log::Info("game services: {} report{} for the board wait{} in the profile for the next run",
              a.outbox.size(), a.outbox.size() == 1 ? "" : "s", a.outbox.size() == 1 ? "s" : "");
  SaveLocked();
}

void OnlineGameServices::SetProfile(ServicesProfile profile) {
  assert(!started_ && "the profile is set before the services start sending");
  std::lock_guard lock(mutex_);
  profile_ = std::move(profile);
  // A token read from the file is the board's; an account without one registers again.
  profile_.boards()[board_];
}

// Does nothing when already started or when the services are off; a call made while they are off
// does not count, so a later one can still start them.
void OnlineGameServices::Start() {
  if (started_ || !settings_.enabled) return;
  started_ = true;
  {
    std::lock_guard lock(mutex_);
    // The constructor made the sender with default retry settings. It is made again here so that
    // changes to settings_.retry up to this point take effect.
    sender_ = BoardSender(board_, settings_.retry,
                          static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  }
  if (client_) worker_ = std::thread([this] { Work(); });
}

// Returns a copy, so the caller can read it without holding the mutex. A board with no entry in
// the profile gives an empty account, and the lookup does not add one.
BoardAccount OnlineGameServices::account() const {
  std::lock_guard lock(mutex_);
  auto it = profile_.boards().find(board_);
  return it == profile_.boards().end() ? BoardAccount{} : it->second;
}

// As with the other methods ending in Locked, the caller must already hold mutex_.
void OnlineGameServices::SaveLocked() {
  profile_.Save();
}

void OnlineGameServices::Wake() {
  wake_.notify_all();
}

bool OnlineGameServices::keepingFailed() const {
  std::lock_guard lock(mutex_);
  return profile_.held() || profile_.saveFailed();
}

void OnlineGameServices::SetDebugLog(bool on) {
  debugLog_ = on;
  Log::Info("game services: debug log {}", on ? "on" : "off");
}

void OnlineGameServices::Activate() {
  if (activated_) return;
  activated_ = true;
  Log::Info("game services: active as the social service (online board at {}{}{})", board_,
            settings_.enabled ? "" : ", services off",
            profile_.file().empty() ? ", profile kept in memory"
                                    : ", profile in '" + profile_.file().string() + "'");
}

void OnlineGameServices::Answer(std::string what, bool value, ServicesResult done,
                                Ref<Object> owner, std::function<void()> effect) {
  // Whether an owner was given is settled at the time of the call. At delivery an empty reference
  // alone could not tell "no owner" from "the owner is gone", and only the second may drop the
  // answer.
  const bool guarded = !(owner == static_cast<Object*>(nullptr));
  Post({[this, what = std::move(what), value, done = std::move(done), owner = std::move(owner),
         guarded, effect = std::move(effect)] {
    // The effect runs first and in every case, even without a handler or with its owner gone, so
    // the sign-in state is already up to date when the handler looks at it.
    if (effect) effect();
    if (debugLog_) Log::Info("game services: {} answered {}", what, value);
    if (!done) return;
    if (guarded && !owner) {
      Log::Info("game services: the caller of {} is gone; its answer is dropped", what);
      return;
    }
    done(value);
  }});
}

void OnlineGameServices::Deliver(Engine&, const OnlineNotice& notice) {
  if (notice.run) notice.run();
}

// Compares the stored name with the one last seen and acts only on a difference, which keeps it
// cheap enough for every frame. It renames the signed-in player at once and queues the name for
// the board.
void OnlineGameServices::SyncName() {
  if (!engine_) return;
  const std::string name = engine_->prefs().GetString(kPlayerNameKey);
  if (name == lastName_) return;
  lastName_ = name;
  // An emptied name is remembered as seen but renames no one and is not queued. Setting the
  // earlier name again then counts as a change and is looked at once more.
  if (name.empty()) return;
  if (signedIn_ && player_ != name) {
    // The signed-in player follows the stored name, as the board will once it is sent.
    Log::Info("game services: the signed-in player is \"{}\" now", name);
    player_ = name;
  }
  std::lock_guard lock(mutex_);
  if (accountLocked().QueueName(name)) {
    Log::Info("game services: the name \"{}\" is queued for the board", name);
    SaveLocked();
    Wake();
  }
}

void OnlineGameServices::AfterInput(Engine&) {
  // Back on a screen of the board closes it, as it closes the local profile's.
  if (screen_.backPressed()) {
    Log::Info("game services: back on the screen");
    CloseScreen();
  }
  // Names are followed only once a sign-in has been asked for; until then a stored name is not
  // queued for the board.
  if (signInAsked_) SyncName();
  if (async_) Pump();
}

void OnlineGameServices::SignedInNow(const std::string& why) {
  signedIn_ = true;
  // Uses the name SyncName saw last, so SyncName has to run before this. "Player" stands in while
  // no name is stored, and it is never queued from here.
  player_ = lastName_.empty() ? std::string("Player") : lastName_;
  Log::Info("game services: signed in on the board as \"{}\" ({})", player_, why);
}

// A device that is already registered is answered true without asking the board. Otherwise the
// handler waits in waitingSignIn_ until SentLocked reports how the registration went.
void OnlineGameServices::Authenticate(ServicesResult done, Ref<Object> owner) {
  if (!settings_.enabled) {
    Log::Info("game services: sign-in failed: not signed in (services are off)");
    Answer("sign-in", false, std::move(done), std::move(owner), [this] {
      signedIn_ = false;
      player_.clear();
    });
    return;
  }
  lastName_.clear();  // the name is looked at again now
  signInAsked_ = true;
  SyncName();
  bool registered;
  {
    std::lock_guard lock(mutex_);
    registered = accountLocked().registered();
    // Lets NextTaskLocked send for an account that has no registration yet. Without it, queued
    // reports alone would not register the device.
    registerAsked_ = true;
    // A sign-in the player asked for tries the board now, not after the back-off.
    if (!registered) nextTry_ = {};
  }
  Wake();
  if (registered) {
    Log::Info("game services: signing in with this device's registration on {}", board_);
    Answer("sign-in", true, std::move(done), std::move(owner),
           [this] { SignedInNow("registration kept on this device"); });
    return;
  }
  Log::Info("game services: registering this device on {}", board_);
  waitingSignIn_.emplace_back(std::move(done), std::move(owner));
}

void OnlineGameServices::ReportProgress(std::string_view id, double percent, ServicesResult done,
                                        Ref<Object> owner) {
  const std::string what = fmt::format("progress {:.1f} % of \"{}\"", percent, id);
  // Moves the handler and its owner into the answer, so it may run only once per call. Each use
  // returns straight after it.
  auto refuse = [&](std::string_view why) {
    Log::Info("game services: {} refused: {}", what, why);
    Answer(what, false, std::move(done), std::move(owner));
  };
  if (!settings_.enabled) return refuse("services are off");
  if (id.empty()) return refuse("the achievement identifier is empty");
  if (!catalogue_->Find(id)) return refuse("no such achievement");
  // The exact value decides, not the rounded one in the log: 99.96 is logged as 100.0 % but still
  // takes this branch. The answer is true although nothing is stored.
  if (percent < 100.0) {
    // The board keeps reached achievements only.
    Log::Info("game services: {}: below 100 %, nothing for the board", what);
    Answer(what, true, std::move(done), std::move(owner));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ServicesProfile::Progress& p = profile_.achievements()[std::string(id)];
    // Only the first report sets the time, so reporting the same achievement again keeps the
    // original date.
    if (p.reached.empty()) {
      p.percent = 100.0;
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      gmtime_r(&t, &tm);
      // The UTC text, such as "2024-05-01T12:30Z", takes 17 characters and a terminator, so it
      // fits.
      char buf[32];
      std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%MZ", &tm);
      p.reached = buf;
    }
    const bool queued = accountLocked().QueueAchievement(std::string(id));
    Log::Info("game services: {}: {}", what,
              queued ? "queued for the board" : "the board has it or it is queued already");
    // Saved even when nothing was queued, because the time of reaching it may just have been
    // written.
    SaveLocked();
  }
  Wake();
  Answer(what, true, std::move(done), std::move(owner));
}

// True means that the score was accepted here, not that the board has it. A score that brings
// nothing new to the account is also answered true, but is neither queued nor saved.
void OnlineGameServices::ReportScore(std::int64_t score, std::string_view board,
                                     ServicesResult done, Ref<Object> owner) {
  const std::string what = fmt::format("score {} on \"{}\"", score, board);
  auto refuse = [&](std::string_view why) {
    Log::Info("game services: {} refused: {}", what, why);
    Answer(what, false, std::move(done), std::move(owner));
  };
  if (!settings_.enabled) return refuse("services are off");
  if (!signedIn_) return refuse("not signed in");
  if (board != catalogue_->leaderboardId) return refuse("no such leaderboard");
  if (score < 1) return refuse("the board keeps levels from 1 on");
  {
    std::lock_guard lock(mutex_);
    const bool queued = accountLocked().QueueBest(score);
    Log::Info("game services: {}: {}", what,
              queued ? "queued for the board" : "the board has it or a higher one is queued");
    if (queued) SaveLocked();
  }
  Wake();
  Answer(what, true, std::move(done), std::move(owner));
}

// Ends the sign-in on this device only. The registration and the queued reports stay in the
// account, so reports still go out and the next sign-in is answered without registering again.
void OnlineGameServices::SignOut() {
  Log::Info("game services: {}",
            signedIn_ ? "\"" + player_ + "\" signed out" : "sign-out while signed out");
  signedIn_ = false;
  player_.clear();
}

// ---- The transports ----------------------------------------------------------------------

OnlineGameServices::Task OnlineGameServices::NextTaskLocked() {
  const Clock::time_point now = Clock::now();
  // A default time point means "not set yet". The first call after stopping begins fixes the end
  // of the drain, and later calls keep it. With a drain time of 2 s and that first call at 10 s,
  // new sends may start until 12 s.
  if (stopping_ && drainEnd_ == Clock::time_point{}) drainEnd_ = now + settings_.drainTime;
  Task task;
  // A screen's read goes before any report and ignores the back-off, as the player is waiting for
  // it. Taking it empties the slot, and its own copy of the account lets it run without the mutex.
  if (!stopping_ && read_) {
    task.kind = Task::Kind::Read;
    task.read.emplace(board_, *read_, accountLocked());
    read_.reset();
    return task;
  }
  const BoardAccount& account = accountLocked();
  if (registerAsked_ || account.registered()) task.send = sender_.Next(account);
  if (stopping_) {
    // Send what is left while the board answers, within the drain; never wait out a back-off.
    const bool more = task.send && nextTry_ <= now && now < drainEnd_;
    task.kind = more ? Task::Kind::Send : Task::Kind::Stop;
  } else if (!task.send) {
    task.kind = Task::Kind::Idle;
  } else if (nextTry_ > now) {
    task.kind = Task::Kind::Wait;
    task.until = nextTry_;
  } else {
    task.kind = Task::Kind::Send;
  }
  return task;
}

// Applies the answer to the account as it is now, which may have gained reports while the request
// was under way. The caller holds mutex_; the posted part takes it again, so it must run later and
// not inside this call.
void OnlineGameServices::SentLocked(const BoardSender::Send& send, const HttpAnswer& answer) {
  const BoardSender::Outcome outcome = sender_.Apply(accountLocked(), send, answer);
  // Only a retry sets a time to wait for. Any other outcome resets it to the default time point,
  // which lies in the past, so the next report can go out at once.
  nextTry_ = outcome.kind == BoardSender::Outcome::Kind::Retry ? Clock::now() + outcome.wait
                                                               : Clock::time_point{};
  const bool registration = send.step == BoardSender::Step::Register;
  const bool registered = accountLocked().registered();
  if (stopping_) {
    // The main thread waits in the destructor, which writes these lines after the join.
    drainLog_.push_back(outcome.what);
    SaveLocked();
    return;
  }
  Post({[this, registration, registered, outcome] {
    Log::Info("game services: board: {}", outcome.what);
    if (outcome.kind != BoardSender::Outcome::Kind::Retry) {  // a retry changed nothing
      std::lock_guard relock(mutex_);
      SaveLocked();
    }
    if (!registration) return;
    // Runs before the waiting sign-ins are answered, so authenticated() is already true when their
    // handlers are called.
    if (registered && !signedIn_) SignedInNow("this device is registered now");
    // A registration that failed answers the sign-ins waiting for it: the board is away.
    if (!registered && outcome.kind == BoardSender::Outcome::Kind::Dropped) return;
    const bool ok = registered;
    // The list is emptied as it is read, so each waiting sign-in is answered once and a later
    // registration attempt does not find it again.
    auto waiting = std::exchange(waitingSignIn_, {});
    if (!ok && !waiting.empty())
      Log::Info("game services: sign-in failed: the board cannot be reached ({})", outcome.what);
    for (auto& [done, owner] : waiting) Answer("sign-in", ok, std::move(done), std::move(owner));
  }});
}

void OnlineGameServices::ReadDoneLocked(ReadSteps& steps) {
  // An answered read ends the back-off. If the next try was 30 s away, the queued reports now go
  // out with the next task.
  if (steps.result().reached && nextTry_ > Clock::now()) nextTry_ = Clock::now();  // it is back
  Post({[this, read = steps.read(), result = std::move(steps.result())] {
    ShowRead(read, result);
  }});
}

// The mutex is held except while waiting and during requests. Choosing a task and going to sleep
// under one lock means that no wake-up is lost in between, and a wake-up without cause only leads
// to another look at the state.
void OnlineGameServices::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    Task task = NextTaskLocked();
    switch (task.kind) {
      case Task::Kind::Stop:
        return;
      case Task::Kind::Idle:
        wake_.wait(lock);
        break;
      case Task::Kind::Wait:
        wake_.wait_until(lock, task.until);
        break;
      case Task::Kind::Read:
        lock.unlock();
        for (auto request = task.read->next(); request; request = task.read->next())
          task.read->Take(client_->Send(*request));
        lock.lock();
        ReadDoneLocked(*task.read);
        break;
      case Task::Kind::Send: {
        // The request can take long, so the mutex is released for it. Otherwise a report or a
        // screen on the main thread would stall until the board answers.
        lock.unlock();
        const HttpAnswer answer = client_->Send(task.send->request);
        lock.lock();
        SentLocked(*task.send, answer);
        break;
      }
    }
  }
}

void OnlineGameServices::Pump() {
  async_->Poll();
  // One request or read at a time: a second one started here could send the same report again
  // before its first answer is applied.
  if (!started_ || asyncBusy_) return;
  Task task = [this] {
    std::lock_guard lock(mutex_);
    return NextTaskLocked();
  }();
  // Idle and Wait need no action here, since the next frame asks again. Stop does not occur, as
  // only the destructor sets stopping_, and only when there is a worker.
  if (task.kind == Task::Kind::Read) {
    asyncBusy_ = true;
    asyncRead_ = std::move(task.read);
    ContinueRead();
  } else if (task.kind == Task::Kind::Send) {
    asyncBusy_ = true;
    // Copied first, because the callback takes the whole send by move in the same call that needs
    // the request, and the order in which arguments are evaluated is not fixed.
    const HttpRequest request = task.send->request;
    async_->Start(request, [this, send = std::move(*task.send)](const HttpAnswer& answer) {
      asyncBusy_ = false;
      std::lock_guard lock(mutex_);
      SentLocked(send, answer);
    });
  }
}

// Sends the read's current request and calls itself from the answer until no step is left.
// asyncRead_ must stay in place until then, as the callbacks use it, and asyncBusy_ keeps Pump
// from replacing it.
void OnlineGameServices::ContinueRead() {
  if (auto request = asyncRead_->next()) {
    async_->Start(*request, [this](const HttpAnswer& a) {
      asyncRead_->Take(a);
      ContinueRead();
    });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ReadDoneLocked(*asyncRead_);
  }
  asyncRead_.reset();
  asyncBusy_ = false;
}

OnlineGameServices::ReadSteps::ReadSteps(std::string board, Read read, BoardAccount account)
    : board_(std::move(board)), read_(read), account_(std::move(account)) {
  // The top list needs no registration, but the player's achievements are asked for with the
  // account's token. Without a registration the result only gets the reason.
  if (read.kind == ScreenKind::Leaderboard) {
    step_ = Step::Top;
  } else if (account_.registered()) {
    step_ = Step::Achievements;
  } else {
    result_.problem = "this device is not registered on the board yet";
  }
}

// Gives the request of the current step without moving on; Take does that. The two therefore have
// to be called in turn until this returns nothing.
std::optional<HttpRequest> OnlineGameServices::ReadSteps::next() const {
  namespace bp = board_protocol;
  switch (step_) {
    case Step::Top:
      return bp::Top(board_, kTopShown);
    case Step::Around:
      return bp::Around(board_, account_.id, 1);
    case Step::Achievements:
      return bp::Achievements(board_, account_.token);
    case Step::Done:
      break;
  }
  return std::nullopt;
}

void OnlineGameServices::ReadSteps::Take(const HttpAnswer& answer) {
  namespace bp = board_protocol;
  // The step is set to Done first, so every early return ends the read. Only a readable top list
  // for a registered device sets a further step.
  const Step step = std::exchange(step_, Step::Done);
  auto failed = [this](const HttpAnswer& a) {
    result_.reached = false;
    result_.problem = bp::ReadError(a);
  };
  // A 200 answer whose body cannot be parsed goes through the same failure path as a refused
  // request, with this in place of the real answer.
  const HttpAnswer unreadable{0, {}, "the board's answer is unreadable", 0};
  switch (step) {
    case Step::Top: {
      if (answer.status != 200) return failed(answer);
      auto entries = bp::ReadEntries(answer.body);
      if (!entries) return failed(unreadable);
      result_.top = std::move(*entries);
      result_.reached = true;
      // The player's own rank is a bonus: without it the top is still the board's answer.
      if (account_.registered()) step_ = Step::Around;
      return;
    }
    case Step::Around: {
      int rank = 0;
      // Failure here is ignored: reached stays true from the top list, and the page is shown
      // without the player's rank.
      if (answer.status == 200 && bp::ReadEntries(answer.body, &rank)) result_.ownRank = rank;
      return;
    }
    case Step::Achievements: {
      if (answer.status != 200) return failed(answer);
      auto unlocked = bp::ReadUnlocked(answer.body);
      if (!unlocked) return failed(unreadable);
      result_.unlocked = std::move(*unlocked);
      result_.reached = true;
      return;
    }
    case Step::Done:
      return;
  }
}

// ---- The screens -------------------------------------------------------------------------

void OnlineGameServices::OpenScreen(ScreenKind kind) {
  screen_.Open(
      *engine_,
      kind == ScreenKind::Leaderboard ? "servicesLeaderboardScreen" : "servicesAchievementsScreen",
      standin::kShade);
  screenKind_ = kind;
  // Each opening gets its own number. If the leaderboard opens as 4 and the achievements as 5, a
  // late answer for 4 no longer matches and ShowRead drops it.
  ++generation_;
  // The page is first built without a result, so the player sees what the device knows while the
  // board is asked; ShowRead builds it again with the answer.
  BuildScreen(kind, nullptr);
  {
    std::lock_guard lock(mutex_);
    // There is one slot, so opening another screen before the transport has taken this read
    // replaces it.
    read_ = Read{kind, generation_};
  }
  Wake();
}

void OnlineGameServices::ShowRead(const Read& read, const ReadResult& result) {
  if (!screen_.isOpen() || read.generation != generation_) return;  // closed or replaced
  if (result.reached)
    Log::Info("game services: the board answered for the {} screen",
              read.kind == ScreenKind::Leaderboard ? "leaderboard" : "achievements");
  else
    Log::Info("game services: the board cannot be reached for the {} screen: {}",
              read.kind == ScreenKind::Leaderboard ? "leaderboard" : "achievements",
              result.problem);
  BuildScreen(read.kind, &result);
}

void OnlineGameServices::BuildScreen(ScreenKind kind, const ReadResult* result) {
  SceneObject* root = screen_.root();
  if (!root) return;
  // The page is made again from the answer: the old one goes (its handles test false at once).
  if (Transform* old = root->transform().Find("servicesPage")) engine_->Destroy(old->object());
  // Copied under the mutex and used after releasing it, so building the page does not hold up the
  // transport.
  const BoardAccount account = [this] {
    std::lock_guard lock(mutex_);
    return accountLocked();
  }();
  services_screens::PageSource source{"online board", {}};
  const services_screens::Viewer viewer{signedIn_, player_};
  if (!result) {
    source.note = "Asking the board...";
  } else if (!result->reached) {
    source.note = "The board cannot be reached: showing what this device knows.";
  }
  Button* close = nullptr;
  if (kind == ScreenKind::Leaderboard) {
    std::vector<services_screens::BoardRow> rows;
    std::string empty = "No scores on the board yet.";
    if (result && result->reached) {
      for (const board_protocol::Entry& en : result->top)
        rows.push_back({en.rank, en.name.empty() ? "-" : en.name, std::to_string(en.best), en.date,
                        en.rank == result->ownRank});
      // With 8 rows and rank 12 no row is the player's, so the note says "You are #12 on the
      // board."; with rank 3 the third row is marked instead.
      if (result->ownRank > static_cast<int>(result->top.size()) && !rows.empty())
        source.note = fmt::format("You are #{} on the board.", result->ownRank);
    } else {
      const Job* queued = account.Queued(Job::Kind::Best);
      // Shows the higher of the sent and the queued level: with 12 on the board and 15 queued, the
      // text is "level 15 (waiting to be sent)".
      const std::int64_t best = std::max(account.best, queued ? queued->best : 0);
      empty = result ? "The board cannot be reached." : "Asking the board...";
      if (best > 0)
        empty =
            fmt::format("Your best here: level {}{}", best, queued ? " (waiting to be sent)" : "");
    }
    close = &services_screens::BuildLeaderboardPage(*engine_, *root, catalogue_->leaderboardTitle,
                                                    rows, empty, source, viewer);
  } else {
    const Job* queued = account.Queued(Job::Kind::Achievements);
    std::vector<services_screens::AchievementRow> rows;
    int reached = 0;
    for (const ServicesCatalogue::Achievement& a : catalogue_->achievements) {
      // The board's list counts when it answered; otherwise the account's own record of what is
      // unlocked there does. Queued achievements show as "sent soon" and are left out of the count
      // in the heading.
      const bool onBoard = result && result->reached ? result->unlocked.contains(a.id)
                                                     : account.unlocked.contains(a.id);
      const bool waiting =
          queued && std::find(queued->ids.begin(), queued->ids.end(), a.id) != queued->ids.end();
      if (onBoard) ++reached;
      rows.push_back({a.title, a.description, onBoard,
                      onBoard   ? "On the board"
                      : waiting ? "Reached\nsent soon"
                                : "Not yet"});
    }
    // Replaces the general note about the board being out of reach, since without a registration
    // the achievements were not asked for at all.
    if (result && !result->reached && !account.registered())
      source.note = "Not registered on the board yet.";
    close = &services_screens::BuildAchievementsPage(
        *engine_, *root,
        fmt::format("{} of {} on the board", reached, catalogue_->achievements.size()), rows,
        source, viewer);
  }
  // Every rebuild makes a new close button, so the listener has to be added for each page.
  close->onClick.AddListener([this] { CloseScreen(); });
}

void OnlineGameServices::ShowLeaderboardUI(std::string_view board) {
  Log::Info("game services: leaderboard screen for \"{}\" from {}{}", board, board_,
            signedIn_ ? "" : " (not signed in)");
  // The id goes only to the log; the page shows the catalogue's one leaderboard.
  OpenScreen(ScreenKind::Leaderboard);
}

void OnlineGameServices::ShowAchievementsUI() {
  Log::Info("game services: achievements screen from {}{}", board_,
            signedIn_ ? "" : " (not signed in)");
  OpenScreen(ScreenKind::Achievements);
}

// A read still under way is not cancelled. It runs to its end, and ShowRead ignores its result.
void OnlineGameServices::CloseScreen() {
  if (!screen_.isOpen()) return;
  Log::Info("game services: screen closed");
  screen_.Close();
}

}  // namespace engine
