#include "online/online_game_services.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/standin_fixture.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

using vorlix::online::AddOnlineGameServices;
using vorlix::online::AsyncHttpClient;
using vorlix::online::BoardAccount;
using vorlix::online::BoardSender;
using vorlix::online::HttpAnswer;
using vorlix::online::HttpClient;
using vorlix::online::HttpRequest;
using vorlix::online::OnlineGameServices;
namespace fs = std::filesystem;
using nlohmann::json;

// A board in memory with the routes the game uses, which can be taken away (no answer at all)
// and brought back. Thread-safe: the services' worker calls it.
class FakeBoard {
 public:
  HttpAnswer Handle(const HttpRequest& r) {
    std::lock_guard lock(mutex_);
    requests_.push_back(r.method + " " + r.url.substr(r.url.find("/v1")));
    if (down_) return {0, {}, "Connection refused", 0};
    const std::string route = r.url.substr(r.url.find("/v1"));
    if (r.method == "POST" && route == "/v1/players") {
      if (onRegister_) onRegister_(r);
      // A key seen before gives the player it made, with a new token, as the board does.
      if (auto known = byKey_.find(r.idempotencyKey);
          known != byKey_.end() && !r.idempotencyKey.empty()) {
        const std::string old = known->second;
        const std::string token = ids_[old] + ".again-" + std::to_string(++tokens_);
        names_[token] = names_[old];
        ids_[token] = ids_[old];
        names_.erase(old);
        known->second = token;
        return {201,
                json{{"id", ids_[token]}, {"token", token}, {"name", names_[token]}}.dump(),
                {},
                0};
      }
      const std::string id = fmt::format("{:032x}", ++players_);
      const std::string token = id + ".secret-" + std::to_string(players_);
      const json body = json::parse(r.body);
      names_[token] = body.value("name", "");
      ids_[token] = id;
      if (!r.idempotencyKey.empty()) byKey_[r.idempotencyKey] = token;
      if (loseAnswers_ > 0) {
        --loseAnswers_;
        return {0, {}, "Connection reset by peer", 0};
      }
      return {201, json{{"id", id}, {"token", token}, {"name", names_[token]}}.dump(), {}, 0};
    }
    if (route.starts_with("/v1/boards/level?")) {
      json entries = json::array();
      std::vector<std::pair<std::int64_t, std::string>> order;
      for (auto& [token, best] : bests_) order.push_back({best, token});
      std::sort(order.begin(), order.end(), std::greater<>());
      int rank = 0;
      for (auto& [best, token] : order)
        entries.push_back({{"rank", ++rank},
                           {"name", names_[token]},
                           {"best", best},
                           {"date", "2026-12-26T04:30:00Z"}});
      return {200, json{{"entries", entries}}.dump(), {}, 0};
    }
    if (route.starts_with("/v1/boards/level/around/"))
      return {200, R"({"rank": 1, "entries": []})", {}, 0};
    if (!names_.contains(r.bearer)) return {401, R"({"error": "no such token"})", {}, 0};
    if (r.method == "PUT" && route == "/v1/players/me/name") {
      names_[r.bearer] = json::parse(r.body)["name"];
      return {200, json{{"id", ids_[r.bearer]}, {"name", names_[r.bearer]}}.dump(), {}, 0};
    }
    if (r.method == "POST" && route == "/v1/boards/level") {
      ++reports_;
      auto& best = bests_[r.bearer];
      best = std::max<std::int64_t>(best, json::parse(r.body)["best"]);
      return {
          200, json{{"best", best}, {"date", "2026-12-26T04:30:00Z"}, {"rank", 1}}.dump(), {}, 0};
    }
    if (route == "/v1/players/me/achievements") {
      if (r.method == "POST") {
        const json body = json::parse(r.body);
        for (auto& id : body["ids"]) unlocked_[r.bearer].insert(id);
      }
      json all = json::array();
      for (int i = 1; i <= 10; ++i) {
        const std::string id = fmt::format("vorlix.achieve.n{:02}", i);
        all.push_back({{"id", id}, {"unlocked", unlocked_[r.bearer].contains(id)}});
      }
      return {200, json{{"achievements", all}}.dump(), {}, 0};
    }
    if (route == "/v1/players/me/progress") {
      // The cloud copy, kept by version as the board does.
      auto& [version, copy] = copies_[ids_[r.bearer]];
      if (r.method == "PUT") {
        const json body = json::parse(r.body);
        const bool newer = body["version"].get<std::int64_t>() > version;
        if (newer) {
          version = body["version"];
          copy = body["progress"];
        }
        return {newer ? 200 : 409,
                json{{"error", "older"}, {"version", version}, {"progress", copy}}.dump(),
                {},
                0};
      }
      return {200, json{{"version", version}, {"progress", copy}}.dump(), {}, 0};
    }
    return {404, R"({"error": "no such route"})", {}, 0};
  }
  /// The cloud copy the board holds for the player `id`, and its version.
  void SetCopy(const std::string& id, std::int64_t version, json copy) {
    std::lock_guard lock(mutex_);
    copies_[id] = {version, std::move(copy)};
  }
  std::pair<std::int64_t, json> Copy(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = copies_.find(id);
    return it == copies_.end() ? std::pair<std::int64_t, json>{0, nullptr} : it->second;
  }
  void SetDown(bool down) {
    std::lock_guard lock(mutex_);
    down_ = down;
  }
  /// The next `n` registrations are made, and their answers lost on the way.
  void LoseRegistrationAnswers(int n) {
    std::lock_guard lock(mutex_);
    loseAnswers_ = n;
  }
  /// Called with each registration, before the board makes the player.
  void OnRegister(std::function<void(const HttpRequest&)> f) {
    std::lock_guard lock(mutex_);
    onRegister_ = std::move(f);
  }
  int players() const {
    std::lock_guard lock(mutex_);
    return players_;
  }
  int reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::map<std::string, std::int64_t> bestsByName() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::int64_t> out;
    for (auto& [token, best] : bests_) out[names_.at(token)] = best;
    return out;
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  bool down_ = false;
  int players_ = 0;
  int tokens_ = 0;
  int loseAnswers_ = 0;
  std::function<void(const HttpRequest&)> onRegister_;
  std::map<std::string, std::string> byKey_;  // idempotency key to the player's token
  int reports_ = 0;
  std::map<std::string, std::string> names_, ids_;
  std::map<std::string, std::int64_t> bests_;
  std::map<std::string, std::set<std::string>> unlocked_;
  std::map<std::string, std::pair<std::int64_t, json>> copies_;  // by player id
  std::vector<std::string> requests_;
};

class FakeClient : public HttpClient {
 public:
  explicit FakeClient(FakeBoard& board) : board_(board) {}
  HttpAnswer Send(const HttpRequest& r, const std::atomic<bool>&) override {
    return board_.Handle(r);
  }

 private:
  FakeBoard& board_;
};

// The requests that the services started over an asynchronous transport, each held until the
// test lets the board answer it (Release); the answer reaches the services at their next poll,
// as a browser's does. A client that ends drops what it still holds, as the page's does.
class HeldRequests {
 public:
  explicit HeldRequests(FakeBoard& board) : board_(board) {}
  std::size_t outstanding() const { return held_.size(); }
  /// "POST /v1/boards/level {"best":15}" for the oldest request held.
  std::string oldest() const {
    if (held_.empty()) return "none";
    const HttpRequest& r = held_.front().request;
    return r.method + " " + r.url.substr(r.url.find("/v1")) + (r.body.empty() ? "" : " " + r.body);
  }
  /// The board answers the oldest request now.
  void Release() {
    ASSERT_FALSE(held_.empty()) << "no request is outstanding";
    Held h = std::move(held_.front());
    held_.pop_front();
    answered_.emplace_back(std::move(h.answered), board_.Handle(h.request));
  }
  int dropped() const { return dropped_; }

  void Add(const HttpRequest& request, AsyncHttpClient::Answered answered) {
    held_.push_back({request, std::move(answered)});
  }
  void Deliver() {
    for (auto& [answered, answer] : std::exchange(answered_, {})) answered(answer);
  }
  void Drop() {
    dropped_ += static_cast<int>(held_.size() + answered_.size());
    held_.clear();
    answered_.clear();
  }

 private:
  struct Held {
    HttpRequest request;
    AsyncHttpClient::Answered answered;
  };
  FakeBoard& board_;
  std::deque<Held> held_;
  std::vector<std::pair<AsyncHttpClient::Answered, HttpAnswer>> answered_;
  int dropped_ = 0;
};

class HeldClient : public AsyncHttpClient {
 public:
  explicit HeldClient(HeldRequests& held) : held_(held) {}
  ~HeldClient() override { held_.Drop(); }
  void Start(const HttpRequest& request, Answered answered) override {
    held_.Add(request, std::move(answered));
  }
  void Poll() override { held_.Deliver(); }

 private:
  HeldRequests& held_;
};

constexpr const char* kBoard = "http://board.test";

// A headless engine whose game services are the online ones, on a fake board, with their
// profile in a temporary folder; `Restart` ends the services and makes new ones on the same
// profile (the next run of the game).
class OnlineGameServicesTest : public StandInFixture {
 protected:
  OnlineGameServicesTest() { engine.prefs().SetString("PlayerName", "ALICE"); }
  void SetUp() override { Restart(); }
  ~OnlineGameServicesTest() override { services.reset(); }

  void Restart() {
    // The engine of the fixture keeps its systems; the services under test are an engine of
    // their own, so that they can end and start again like a run of the game.
    services.reset();
    services = std::make_unique<Engine>();
    services->prefs().SetString("PlayerName", engine.prefs().GetString("PlayerName"));
    online = &services->AddSystem(
        async ? std::make_unique<OnlineGameServices>(kBoard, std::make_unique<HeldClient>(held))
              : std::make_unique<OnlineGameServices>(kBoard, std::make_unique<FakeClient>(board)));
    online->settings().retry = retry;
    online->settings().drainTime = std::chrono::milliseconds(500);
    online->SetProfile(ServicesProfile(file));
    online->Start();
  }
  /// Frames of the services' engine until `done`, with real time passing for the worker; false
  /// when it is not done after a generous wait (a hung worker fails the test, not the run).
  bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      services->Frame(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool SignIn() {
    std::optional<bool> answer;
    online->Authenticate([&](bool ok) { answer = ok; });
    Until([&] { return answer.has_value(); });
    return answer.value_or(false);
  }
  std::string Read() const {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
  }

  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  const fs::path file = dir / ServicesProfile::kFileName;
  FakeBoard board;
  HeldRequests held{board};
  /// The services' transport: the blocking one on a worker, or the held asynchronous one.
  bool async = false;
  BoardSender::Policy retry{std::chrono::milliseconds(5), std::chrono::milliseconds(20), 0};
  std::unique_ptr<Engine> services;
  OnlineGameServices* online = nullptr;
};

TEST_F(OnlineGameServicesTest, SignInRegistersOnceWithTheNameAndTheNextRunKeepsTheRegistration) {
  EXPECT_TRUE(SignIn());
  EXPECT_TRUE(online->authenticated());
  const BoardAccount a = online->account();
  EXPECT_TRUE(a.registered());
  EXPECT_EQ(a.name, "ALICE");
  EXPECT_NE(Read().find(a.token), std::string::npos);
  EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write);

  Restart();
  EXPECT_TRUE(SignIn());
  EXPECT_EQ(online->account().id, a.id);
  const std::vector<std::string> requests = board.requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "POST /v1/players"), 1);

  // A new name goes to the board.
  services->prefs().SetString("PlayerName", "ALI");
  EXPECT_TRUE(Until([&] { return online->account().name == "ALI"; }));
}

// The board goes away in the middle of the reports: they wait in the profile, through the end
// of the run, and arrive once when it is back; nothing is sent twice.
TEST_F(OnlineGameServicesTest, ReportsMadeWhileTheBoardIsAwayArriveOnceWhenItIsBack) {
  ASSERT_TRUE(SignIn());
  std::optional<bool> answer;
  online->ReportScore(12, "vorlix.board.level", [&](bool ok) { answer = ok; });
  ASSERT_TRUE(Until([&] { return answer && online->account().best == 12; }));
  EXPECT_TRUE(*answer);

  board.SetDown(true);
  answer.reset();
  online->ReportScore(15, "vorlix.board.level", [&](bool ok) { answer = ok; });
  online->ReportProgress("vorlix.achieve.n03", 100.0);
  ASSERT_TRUE(Until([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);  // kept on this device: nothing earned hangs on the network
  // Tries go on while the board is away.
  const std::size_t before = board.requests().size();
  ASSERT_TRUE(Until([&] { return board.requests().size() >= before + 3; }));
  EXPECT_EQ(online->account().best, 12);
  services.reset();  // the run ends with the board away
  online = nullptr;
  auto kept = BoardAccount::FromJson(json::parse(Read())["online"][kBoard]);
  ASSERT_TRUE(kept);
  ASSERT_NE(kept->Queued(BoardAccount::Job::Kind::Best), nullptr);
  EXPECT_EQ(kept->Queued(BoardAccount::Job::Kind::Best)->best, 15);

  board.SetDown(false);
  const int reportsBefore = board.reports();
  Restart();
  ASSERT_TRUE(
      Until([&] { return online->account().best == 15 && online->account().outbox.empty(); }));
  EXPECT_EQ(board.reports(), reportsBefore + 1);
  EXPECT_EQ(board.bestsByName(), (std::map<std::string, std::int64_t>{{"ALICE", 15}}));
  EXPECT_TRUE(online->account().unlocked.contains("vorlix.achieve.n03"));
  // Reporting what the board holds sends nothing.
  ASSERT_TRUE(SignIn());
  online->ReportScore(15, "vorlix.board.level");
  online->ReportScore(9, "vorlix.board.level");
  services->Frame(1.0 / 60);
  services.reset();
  online = nullptr;
  EXPECT_EQ(board.reports(), reportsBefore + 1);
}

TEST_F(OnlineGameServicesTest, WithoutTheBoardSignInFailsAndTheScreensSaySo) {
  board.SetDown(true);
  Log::Capture log;
  EXPECT_FALSE(SignIn());
  EXPECT_FALSE(online->authenticated());
  EXPECT_TRUE(log.Contains("sign-in failed: the board cannot be reached"));
  // The registration is tried again in the background; the player is signed in when it works.
  board.SetDown(false);
  EXPECT_TRUE(Until([&] { return online->authenticated(); }));
  const std::string token = online->account().token;
  ASSERT_FALSE(token.empty());

  board.SetDown(true);
  online->ShowLeaderboardUI("vorlix.board.level");
  services->Frame(1.0 / 60);
  ASSERT_TRUE(online->screenShowing());
  ASSERT_TRUE(Until(
      [&] { return log.Contains("the board cannot be reached for the leaderboard screen"); }));
  services->Frame(1.0 / 60);
  std::vector<Text*> texts;
  services->Find("servicesLeaderboardScreen")->GetComponentsInChildren(texts);
  bool said = false;
  for (Text* t : texts) said |= t->text().find("cannot be reached") != std::string::npos;
  EXPECT_TRUE(said);
  for (const std::string& line : log.lines())
    EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(OnlineGameServicesTest, TheLeaderboardScreenShowsTheBoardsPlayersInOrder) {
  ASSERT_TRUE(SignIn());
  online->ReportScore(7, "vorlix.board.level");
  ASSERT_TRUE(Until([&] { return online->account().best == 7; }));
  // Another device: a profile of its own, another name.
  services.reset();
  fs::remove(file);
  engine.prefs().SetString("PlayerName", "BOB");
  Restart();
  ASSERT_TRUE(SignIn());
  online->ReportScore(30, "vorlix.board.level");
  ASSERT_TRUE(Until([&] { return online->account().best == 30; }));

  Log::Capture log;
  online->ShowLeaderboardUI("vorlix.board.level");
  ASSERT_TRUE(Until([&] { return log.Contains("the board answered for the leaderboard screen"); }));
  services->Frame(1.0 / 60);
  std::vector<std::string> names;
  for (const char* row : {"Row1", "Row2"}) {
    SceneObject* r = nullptr;
    for (auto& o : services->objects())
      if (o->alive() && o->name() == row) r = o.get();
    ASSERT_NE(r, nullptr) << row;
    std::vector<Text*> texts;
    r->GetComponentsInChildren(texts);
    names.push_back(texts.at(1)->text());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"BOB  (you)", "ALICE"}));
}

// A device with a registration kept is signed in from the moment the services start, so the
// first menu's reports (made before its own sign-in) go out; a fresh registration sends the
// stored best at once, though the menu's report came before it and was refused.
TEST_F(OnlineGameServicesTest, TheFirstMenusReportsReachTheBoard) {
  services->prefs().SetInt("LevelCount", 12);
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(Until([&] { return board.bestsByName()["ALICE"] == 12; }));

  Restart();
  EXPECT_TRUE(online->authenticated());  // no sign-in asked yet, no frame run
  EXPECT_EQ(online->userName(), "ALICE");
  std::optional<bool> answer;
  online->ReportScore(14, "vorlix.board.level", [&](bool ok) { answer = ok; });
  ASSERT_TRUE(Until([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  EXPECT_TRUE(Until([&] { return board.bestsByName()["ALICE"] == 14; }));
  const std::vector<std::string> requests = board.requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "POST /v1/players"), 1);
}

// The game is killed between the registration's request and its answer: the key was kept
// before the request went, so the next run asks with the same key and the board gives the
// same player: one player, no orphan.
TEST_F(OnlineGameServicesTest, ARegistrationWhoseAnswerIsLostGivesOnePlayer) {
  std::string atTheRequest;
  std::string key;
  board.OnRegister([&](const HttpRequest& r) {
    if (!atTheRequest.empty()) return;
    atTheRequest = Read();  // what a kill right now leaves on the disk
    key = r.idempotencyKey;
  });
  board.LoseRegistrationAnswers(1);
  EXPECT_FALSE(SignIn());
  ASSERT_FALSE(key.empty());
  EXPECT_NE(atTheRequest.find(key), std::string::npos) << "the key is kept before the request";
  services.reset();
  online = nullptr;
  std::ofstream(file, std::ios::trunc) << atTheRequest;

  Restart();
  EXPECT_TRUE(SignIn());
  EXPECT_TRUE(online->account().registered());
  EXPECT_EQ(board.players(), 1);
  services->Frame(1.0 / 60);
  EXPECT_EQ(Read().find(key), std::string::npos) << "the key goes once the device is registered";
}

// A damaged entry for this board costs that entry alone: the achievements and the other
// board's entry stay as they were, the entry is in the log (its token hidden), and the device
// registers anew.
TEST_F(OnlineGameServicesTest, ADamagedEntryForThisBoardIsSetAsideAlone) {
  const json other = {{"id", "ab"}, {"token", "kept.token"},     {"name", ""},
                      {"best", 3},  {"unlocked", json::array()}, {"outbox", json::array()}};
  const json good = {{"id", "00000000000000000000000000000009"},
                     {"token", "9.secret"},
                     {"name", "ALICE"},
                     {"best", 3},
                     {"unlocked", json::array()},
                     {"outbox", json::array()}};
  struct Case {
    const char* what;
    const char* field;
    json value;
  } cases[] = {
      {"a best of 2^64 - 1", "best", std::numeric_limits<std::uint64_t>::max()},
      {"a negative best", "best", -1},
      {"a best beyond the board's levels", "best", 1201},
      {"a token with CR LF", "token", "9.secret\r\nX-Injected: 1"},
      {"a token of 900 kB", "token", std::string(900 * 1024, 'a')},
      {"an outbox that is no list", "outbox", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.reset();
    json entry = good;
    entry[c.field] = c.value;
    const json doc = {
        {"format", 1},
        {"achievements",
         {{"vorlix.achieve.n01", {{"percent", 100.0}, {"reached", "2024-06-11T14:02Z"}}}}},
        {"leaderboards", json::object()},
        {"online", {{"http://other.test", other}, {kBoard, entry}}}};
    std::ofstream(file, std::ios::trunc) << doc.dump();
    Log::Capture log;
    Restart();
    EXPECT_FALSE(online->account().registered());
    EXPECT_FALSE(online->authenticated());
    EXPECT_TRUE(log.Contains("is damaged"));
    for (const std::string& line : log.lines()) {
      EXPECT_EQ(line.find("9.secret"), std::string::npos) << "the token is never logged";
      EXPECT_LT(line.size(), 4000u);
    }
    EXPECT_TRUE(SignIn());
    services.reset();
    online = nullptr;
    const json back = json::parse(Read());
    EXPECT_EQ(back["online"]["http://other.test"], other);
    EXPECT_EQ(back["achievements"].size(), 1u);
    EXPECT_TRUE(BoardAccount::FromJson(back["online"][kBoard]).ok());
  }
}

// A board address of 120 kB is said once in the log, shortened, whatever the services do.
TEST(OnlineGameServicesLogTest, AVeryLongBoardAddressIsSaidOnceShortened) {
  const std::string board = "http://127.0.0.1:9/" + std::string(120000, 'a');
  Log::Capture log;
  {
    Engine engine;
    StandInOptions options;
    options.board = board;
    options.boardServices = AddOnlineGameServices;
    const StandIns s = InstallPlatformStandIns(engine, options);
    auto* online = engine.GetSystem<OnlineGameServices>();
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(s.services, static_cast<GameServices*>(online));
    EXPECT_EQ(&GameServices::Of(engine), static_cast<GameServices*>(online));
    EXPECT_EQ(engine.GetSystem<LocalGameServices>(), nullptr);
    online->settings().drainTime = std::chrono::milliseconds(0);
    online->Activate();
    online->Authenticate([](bool) {});
    online->ShowLeaderboardUI("vorlix.board.level");
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
  }
  int said = 0;
  for (const std::string& line : log.lines()) {
    EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
    said += line.find("http://127.0.0.1:9/aaaa") != std::string::npos;
  }
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(log.Contains("... (120019 characters)"));
}

// Back (Escape, a phone's back, a controller's B) closes the board's screens as it closes the
// local profile's: one press, one screen.
TEST_F(OnlineGameServicesTest, BackClosesTheBoardsScreens) {
  for (const bool leaderboard : {true, false}) {
    SCOPED_TRACE(leaderboard ? "leaderboard" : "achievements");
    if (leaderboard)
      online->ShowLeaderboardUI("vorlix.board.level");
    else
      online->ShowAchievementsUI();
    services->Frame(1.0 / 60);
    ASSERT_TRUE(online->screenShowing());
    services->input().InjectKey(Key::Escape, true);
    services->Frame(1.0 / 60);
    services->Frame(1.0 / 60);
    EXPECT_FALSE(online->screenShowing());
    services->input().InjectKey(Key::Escape, false);
    services->Frame(1.0 / 60);
  }
}

// ---- Over an asynchronous transport ------------------------------------------------------
// No thread: the services start each request in a frame and read its answer in a later one.
// The test decides when the board answers, so every step is seen; the back-off is an hour,
// so that no retry comes by the clock.

class OnlineGameServicesAsyncTest : public OnlineGameServicesTest {
 protected:
  OnlineGameServicesAsyncTest() {
    async = true;
    retry = {std::chrono::hours(1), std::chrono::hours(1), 0};
  }
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) services->Frame(1.0 / 60);
  }
  /// Sign-in through the board: the registration is the one request, answered when released.
  void SignInNow() {
    std::optional<bool> answer;
    online->Authenticate([&](bool ok) { answer = ok; });
    Frames();
    ASSERT_EQ(held.oldest(), R"(POST /v1/players {"name":"ALICE"})");
    held.Release();
    Frames();
    ASSERT_EQ(answer, std::optional<bool>(true));
  }
  BoardAccount Kept() const {
    auto kept = BoardAccount::FromJson(json::parse(Read())["online"][kBoard]);
    return kept.value_or(BoardAccount{});
  }
};

TEST_F(OnlineGameServicesAsyncTest, OneRequestAtATimeAndAReportMadeMeanwhileIsSentAfterIt) {
  std::optional<bool> signedIn;
  online->Authenticate([&](bool ok) { signedIn = ok; });
  online->Authenticate([&](bool ok) { signedIn = ok; });
  Frames(10);
  // Nothing comes before the board's answer, and the registration is asked once.
  EXPECT_EQ(held.outstanding(), 1u);
  EXPECT_FALSE(signedIn.has_value());
  held.Release();
  EXPECT_FALSE(signedIn.has_value());  // answers come in a frame, never inside the transport
  Frames();
  EXPECT_EQ(signedIn, std::optional<bool>(true));
  EXPECT_TRUE(online->account().registered());
  EXPECT_TRUE(Kept().registered());  // saved after the answer

  std::optional<bool> reported;
  online->ReportScore(12, "vorlix.board.level", [&](bool ok) { reported = ok; });
  Frames();
  EXPECT_EQ(reported, std::optional<bool>(true));  // kept on the device: answered at once
  ASSERT_EQ(held.oldest(), R"(POST /v1/boards/level {"best":12})");
  // Reported while the board has not answered yet: merged into the queue, sent after it.
  online->ReportScore(15, "vorlix.board.level");
  online->ReportProgress("vorlix.achieve.n02", 100.0);
  Frames();
  EXPECT_EQ(held.outstanding(), 1u);
  EXPECT_EQ(Kept().Queued(BoardAccount::Job::Kind::Best)->best, 15);
  held.Release();
  Frames();
  EXPECT_EQ(online->account().best, 12);
  ASSERT_EQ(held.oldest(), R"(POST /v1/boards/level {"best":15})");
  held.Release();
  Frames();
  ASSERT_EQ(held.oldest(), R"(POST /v1/players/me/achievements {"ids":["vorlix.achieve.n02"]})");
  held.Release();
  Frames();
  EXPECT_EQ(held.outstanding(), 0u);
  EXPECT_EQ(board.reports(), 2);
  EXPECT_EQ(board.bestsByName(), (std::map<std::string, std::int64_t>{{"ALICE", 15}}));
  const BoardAccount kept = Kept();
  EXPECT_EQ(kept.best, 15);
  EXPECT_TRUE(kept.outbox.empty());
  EXPECT_TRUE(kept.unlocked.contains("vorlix.achieve.n02"));
}

// The board is away: the registration waits out its back-off; a sign-in the player asks for
// tries at once. A report that finds the board away waits too, and goes once a screen's read
// finds the board back, once only, and not again in the next run.
TEST_F(OnlineGameServicesAsyncTest, TheBoardAwayThenBackTheReportArrivesOnce) {
  board.SetDown(true);
  Log::Capture log;
  std::optional<bool> signedIn;
  online->Authenticate([&](bool ok) { signedIn = ok; });
  Frames();
  held.Release();
  Frames();
  EXPECT_EQ(signedIn, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains("registration: Connection refused; try 1 again in 3600.0 s"));
  Frames(20);
  EXPECT_EQ(held.outstanding(), 0u);  // the back-off holds
  board.SetDown(false);
  SignInNow();

  board.SetDown(true);
  online->ReportScore(15, "vorlix.board.level");
  Frames();
  held.Release();
  Frames(20);
  EXPECT_EQ(held.outstanding(), 0u);
  EXPECT_EQ(online->account().Queued(BoardAccount::Job::Kind::Best)->best, 15);

  board.SetDown(false);
  online->ShowLeaderboardUI("vorlix.board.level");
  Frames();
  ASSERT_EQ(held.oldest(), "GET /v1/boards/level?limit=8");
  held.Release();
  Frames();
  ASSERT_EQ(held.oldest().substr(0, 28), "GET /v1/boards/level/around/");
  held.Release();
  Frames();
  EXPECT_TRUE(log.Contains("the board answered for the leaderboard screen"));
  // The read found the board back: the report goes now, not in an hour.
  ASSERT_EQ(held.oldest(), R"(POST /v1/boards/level {"best":15})");
  held.Release();
  Frames();
  EXPECT_EQ(online->account().best, 15);

  Restart();
  // A store without progress asks for the board's copy first; there is none.
  ASSERT_EQ(online->account().outbox.size(), 1u);
  ASSERT_EQ(held.oldest(), "none");
  Frames();
  ASSERT_EQ(held.oldest(), "GET /v1/players/me/progress");
  held.Release();
  Frames();
  ASSERT_TRUE(online->account().outbox.empty());
  SignIn();  // kept registration: no request
  online->ReportScore(15, "vorlix.board.level");
  Frames(10);
  EXPECT_EQ(held.outstanding(), 0u);
  EXPECT_EQ(board.reports(), 1);
  EXPECT_EQ(board.bestsByName(), (std::map<std::string, std::int64_t>{{"ALICE", 15}}));
}

// A page that closes while the board has not answered: nothing waits for it, the request goes
// with the services (its answer would go nowhere), and the report waits in the profile.
TEST_F(OnlineGameServicesAsyncTest, ServicesEndingWithARequestOutstandingKeepItsReport) {
  SignInNow();
  online->ReportScore(20, "vorlix.board.level");
  Frames();
  ASSERT_EQ(held.outstanding(), 1u);
  {
    Log::Capture log;
    services.reset();
    online = nullptr;
    EXPECT_TRUE(log.Contains("1 report for the board waits in the profile for the next run"));
  }
  EXPECT_EQ(held.dropped(), 1);
  EXPECT_EQ(Kept().Queued(BoardAccount::Job::Kind::Best)->best, 20);

  Restart();
  Frames();
  ASSERT_EQ(held.oldest(), "GET /v1/players/me/progress");
  held.Release();
  Frames();
  ASSERT_EQ(held.oldest(), R"(POST /v1/boards/level {"best":20})");
  held.Release();
  Frames();
  EXPECT_EQ(board.reports(), 1);
  EXPECT_EQ(Kept().best, 20);
  EXPECT_TRUE(Kept().outbox.empty());
}

}  // namespace
}  // namespace engine::testing
