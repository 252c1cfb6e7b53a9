#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "online/board_account.h"
#include "online/board_sender.h"
#include "online/device_transfer.h"
#include "online/online_game_services.h"
#include "online/progress_copy.h"
#include "online/progress_protocol.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

using vorlix::online::AsyncHttpClient;
using vorlix::online::BoardAccount;
using vorlix::online::BoardSender;
using vorlix::online::HttpAnswer;
using vorlix::online::HttpRequest;
using vorlix::online::OnlineGameServices;
namespace fs = std::filesystem;
namespace pp = vorlix::online::progress_protocol;
using nlohmann::json;
using Job = BoardAccount::Job;
using Kind = BoardSender::Outcome::Kind;

constexpr const char* kBoard = "http://board.test";
constexpr const char* kId = "0123456789abcdef0123456789abcdef";
constexpr const char* kToken = "0123456789abcdef0123456789abcdef.secret";

TEST(ProgressCopyTest, TheCopyHoldsTheProgressKeysInTheBoardsRangesOnly) {
  PrefStore store;
  store.SetInt("LEVEL", 40);
  store.SetInt("LEVEL_PLAYED", 0);  // out of range: stays on the device
  store.SetInt("LevelCount", 39);
  store.SetInt("Life", 2);
  store.SetInt("Achievement1", 1);
  store.SetInt("Achievement2", 7);       // out of range
  store.SetString("Achievement3", "1");  // a text where a mark is an int
  store.SetString("PlayerName", "LÉA");
  store.SetInt("SOUND_ON", 0);
  store.SetInt("IsFirstTime", 1);
  store.SetInt("videoCount", 2);
  EXPECT_EQ(vorlix::online::progress_copy::Of(store),
            json::parse(R"({"LEVEL": 40, "LevelCount": 39, "Life": 2,
      "Achievement1": 1, "PlayerName": "LÉA"})"));
  EXPECT_TRUE(vorlix::online::progress_copy::Valid(vorlix::online::progress_copy::Of(store)));

  // Lives, the name and the first-run keys are no progress of their own.
  PrefStore fresh;
  fresh.SetInt("Life", 3);
  fresh.SetString("PlayerName", "BOB");
  fresh.SetInt("IsFirstTime", 1);
  EXPECT_TRUE(vorlix::online::progress_copy::Fresh(fresh));
  EXPECT_FALSE(vorlix::online::progress_copy::Fresh(store));
  fresh.SetInt("Achievement10", 1);
  EXPECT_FALSE(vorlix::online::progress_copy::Fresh(fresh));
}

TEST(ProgressCopyTest, MergeKeepsTheHigherOfEachKeyAndThePreferredName) {
  struct Case {
    const char* preferred;
    const char* other;
    const char* merged;
  };
  const Case cases[] = {
      {R"({"LEVEL": 12, "Achievement1": 1, "PlayerName": "ALICE"})",
       R"({"LEVEL": 5, "Achievement4": 1, "Life": 3, "PlayerName": "BOB"})",
       R"({"LEVEL": 12, "Achievement1": 1, "Achievement4": 1, "Life": 3, "PlayerName": "ALICE"})"},
      {R"({"LEVEL": 3, "Life": 0})", R"({"LEVEL": 9, "Life": 2, "PlayerName": "BOB"})",
       R"({"LEVEL": 9, "Life": 2, "PlayerName": "BOB"})"},
      {R"({})", R"({"LevelCount": 4})", R"({"LevelCount": 4})"},
      {R"({"Achievement2": 0})", R"({"Achievement2": 1})", R"({"Achievement2": 1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preferred);
    EXPECT_EQ(vorlix::online::progress_copy::Merge(json::parse(c.preferred), json::parse(c.other)),
              json::parse(c.merged));
  }
}

TEST(ProgressCopyTest, CopiesAndAnswersOfAnotherShapeAreRefused) {
  for (const char* bad : {R"([])", R"({"LEVEL": 0})", R"({"LEVEL": 1201})", R"({"LEVEL": "3"})",
                          R"({"LEVEL": 2.5})", R"({"Achievement11": 1})", R"({"SOUND_ON": 1})",
                          R"({"PlayerName": 5})", R"({"Life": 18446744073709551615})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(vorlix::online::progress_copy::Valid(json::parse(bad)));
    EXPECT_FALSE(pp::ReadCopy(json{{"version", 3}, {"progress", json::parse(bad)}}.dump()));
  }
  EXPECT_TRUE(pp::ReadCopy(R"({"version": 0, "progress": null})"));
  for (const char* bad :
       {R"({"version": 3, "progress": null})", R"({"version": 0})",
        R"({"version": -1, "progress": {}})", R"({"version": 1e3, "progress": {}})",
        R"({"version": 9007199254740992, "progress": {}})", "not json"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(pp::ReadCopy(bad));
  }
}

TEST(TransferCodeTest, CodesAreEightCharactersOfTheAlphabetWithTheDashOptional) {
  struct Case {
    const char* typed;
    const char* plain;  // nullptr: no code
  };
  const Case cases[] = {
      {"K7QM-3XWD", "K7QM3XWD"},
      {"k7qm3xwd", "K7QM3XWD"},
      {" K7QM 3XWD ", "K7QM3XWD"},
      {"K7QM-3XW", nullptr},
      {"K7QM-3XWDD", nullptr},
      {"K7QM-3XW0", nullptr},
      {"K7QM-3XW1", nullptr},
      {"K7QM-3XWO", nullptr},
      {"K7QM-3XWI", nullptr},
      {"K7QM/3XWD", nullptr},
      {"", nullptr},
      {"K7QM-3XW\xC3\x89", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto plain = pp::PlainCode(c.typed);
    if (c.plain) {
      ASSERT_TRUE(plain);
      EXPECT_EQ(*plain, c.plain);
      EXPECT_EQ(pp::TakeCode(kBoard, *plain).url, std::string(kBoard) + "/v1/transfer/" + c.plain);
    } else {
      EXPECT_FALSE(plain);
    }
  }
  EXPECT_EQ(pp::ShownCode("K7QM3XWD"), "K7QM-3XWD");
  EXPECT_EQ(pp::kCodeAlphabet.size(), 32u);  // 8 characters: 40 bits
}

BoardAccount Registered() {
  BoardAccount a;
  a.id = kId;
  a.token = kToken;
  a.name = "ALICE";
  return a;
}

TEST(CloudCopyOutboxTest, TheNewestCopyWaitsOnceAndSurvivesTheProfile) {
  BoardAccount a = Registered();
  EXPECT_TRUE(a.QueueProgress(R"({"LEVEL":3})"));
  EXPECT_FALSE(a.QueueProgress(R"({"LEVEL":3})"));
  EXPECT_TRUE(a.QueueBest(3));
  EXPECT_TRUE(a.QueueProgress(R"({"LEVEL":4})"));
  EXPECT_TRUE(a.QueueFetch());
  EXPECT_FALSE(a.QueueFetch());
  ASSERT_EQ(a.outbox.size(), 3u);
  EXPECT_EQ(a.outbox[0].kind, Job::Kind::Fetch);  // the board's copy is asked for first
  EXPECT_EQ(a.Queued(Job::Kind::Progress)->copy, R"({"LEVEL":4})");
  a.progress = R"({"LEVEL":2})";
  a.progressVersion = 7;
  // Back to the copy the board holds: nothing to send.
  EXPECT_FALSE(a.QueueProgress(R"({"LEVEL":2})"));
  EXPECT_EQ(a.Queued(Job::Kind::Progress), nullptr);
  a.QueueProgress(R"({"LEVEL":5})");

  auto back = BoardAccount::FromJson(a.ToJson());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, a);

  json doc = a.ToJson();
  doc["outbox"].push_back({{"progress", {{"LEVEL", 0}}}});
  EXPECT_FALSE(BoardAccount::FromJson(doc));
  doc = a.ToJson();
  doc["progressVersion"] = 0;
  EXPECT_FALSE(BoardAccount::FromJson(doc));

  // A forgotten registration sends its copy again to the next one.
  BoardAccount f = Registered();
  f.progress = R"({"LEVEL":9})";
  f.progressVersion = 4;
  f.ForgetRegistration();
  EXPECT_EQ(f.progressVersion, 0);
  ASSERT_NE(f.Queued(Job::Kind::Progress), nullptr);
  EXPECT_EQ(f.Queued(Job::Kind::Progress)->copy, R"({"LEVEL":9})");
}

TEST(CloudCopySenderTest, VersionsGoUpANewerCopyIsMergedAndABoardWithoutCopiesBlocksNothing) {
  BoardSender sender(kBoard, {std::chrono::milliseconds(10), std::chrono::milliseconds(10), 0}, 1);
  BoardAccount a = Registered();
  a.QueueProgress(R"({"LEVEL":12,"Achievement1":1})");
  auto send = sender.Next(a);
  ASSERT_TRUE(send);
  EXPECT_EQ(send->request.method, "PUT");
  EXPECT_EQ(json::parse(send->request.body),
            json::parse(R"({"version": 1, "progress": {"LEVEL": 12, "Achievement1": 1}})"));
  EXPECT_EQ(sender
                .Apply(a, *send,
                       {200,
                        R"({"version": 1, "progress": {"LEVEL": 12,
      "Achievement1": 1}})",
                        {},
                        0})
                .kind,
            Kind::Done);
  EXPECT_TRUE(a.outbox.empty());
  EXPECT_EQ(a.progressVersion, 1);

  // Another device wrote version 5 meanwhile: its copy is merged into this one, sent as 6.
  a.QueueProgress(R"({"LEVEL":13,"Achievement1":1})");
  send = sender.Next(a);
  const auto outcome = sender.Apply(
      a, *send,
      {409,
       R"({"error": "older", "version": 5, "progress": {"LEVEL": 20, "Achievement4": 1}})",
       {},
       0});
  EXPECT_EQ(outcome.kind, Kind::Done);
  EXPECT_EQ(outcome.wait.count(), 0);
  send = sender.Next(a);
  ASSERT_TRUE(send);
  EXPECT_EQ(json::parse(send->request.body),
            json::parse(R"({"version": 6, "progress": {"LEVEL": 20, "Achievement1": 1,
                "Achievement4": 1}})"));

  // A board without the copy's routes: the copy goes, and the report behind it is next.
  a.QueueBest(13);
  EXPECT_EQ(sender.Apply(a, *send, {404, R"({"error": "no such route"})", {}, 0}).kind,
            Kind::Dropped);
  send = sender.Next(a);
  ASSERT_TRUE(send);
  EXPECT_EQ(send->step, BoardSender::Step::Best);

  // An answer of another shape is no answer: the copy stays and waits.
  a.QueueProgress(R"({"LEVEL":14})");
  a.Drop(Job::Kind::Best);
  send = sender.Next(a);
  EXPECT_EQ(sender.Apply(a, *send, {200, R"({"version": "7"})", {}, 0}).kind, Kind::Retry);
  EXPECT_NE(a.Queued(Job::Kind::Progress), nullptr);
}

// An asynchronous client whose board answers at the next poll, from a handler.
class InstantClient : public AsyncHttpClient {
 public:
  explicit InstantClient(std::function<HttpAnswer(const HttpRequest&)> board)
      : board_(std::move(board)) {}
  void Start(const HttpRequest& request, Answered answered) override {
    waiting_.push_back({request, std::move(answered)});
  }
  void Poll() override {
    for (auto& [request, answered] : std::exchange(waiting_, {})) answered(board_(request));
  }

 private:
  std::function<HttpAnswer(const HttpRequest&)> board_;
  std::deque<std::pair<HttpRequest, Answered>> waiting_;
};

// A registered device whose store is gone, on a board that holds its copy at level 30.
class RestoreTest : public ::testing::Test {
 protected:
  RestoreTest() {
    ServicesProfile profile(dir / ServicesProfile::kFileName);
    profile.boards()[kBoard] = Registered().ToJson();
    profile.Save();
  }
  ~RestoreTest() override { engine.reset(); }
  /// A run of the game; `level`: the store holds that level already.
  void Start(int level = 0) {
    engine = std::make_unique<Engine>();
    engine->prefs().SetInt("Life", 3);  // what a first run makes
    if (level > 0) engine->prefs().SetInt("LEVEL", level);
    online = &engine->AddSystem(std::make_unique<OnlineGameServices>(
        kBoard, std::make_unique<InstantClient>([this](const HttpRequest& r) {
          requests.push_back(r.method + " " + r.url.substr(r.url.find("/v1")));
          if (away) return HttpAnswer{0, {}, "Connection refused", 0};
          if (r.url.ends_with("/v1/players/me/progress")) {
            if (r.method == "GET") return HttpAnswer{200, board.dump(), {}, 0};
            const json body = json::parse(r.body);
            board = {{"version", body["version"]}, {"progress", body["progress"]}};
            return HttpAnswer{200, board.dump(), {}, 0};
          }
          return HttpAnswer{
              200, R"({"best": 1, "date": "2027-01-01T00:00:00Z", "rank": 1})", {}, 0};
        })));
    online->SetProfile(ServicesProfile(dir / ServicesProfile::kFileName));
    online->Start();
  }
  void Frames(int n = 4) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  std::string ScreenTitle() {
    for (auto& o : engine->objects())
      if (o->alive() && o->name() == "restoreCard") {
        std::vector<Text*> texts;
        o->GetComponentsInChildren(texts);
        return texts.empty() ? "" : texts.front()->text();
      }
    return "";
  }

  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  json board = json::parse(R"({"version": 4, "progress": {"LEVEL": 30, "LEVEL_PLAYED": 29,
      "Achievement1": 1, "Achievement5": 1, "PlayerName": "ALICE"}})");
  std::vector<std::string> requests;
  bool away = false;
  std::unique_ptr<Engine> engine;
  OnlineGameServices* online = nullptr;
};

TEST_F(RestoreTest, YesTakesTheBoardsCopyIntoTheStore) {
  Start();
  Frames();
  ASSERT_TRUE(online->restoreOffered());
  EXPECT_EQ(ScreenTitle(), "Continue from level 30?");
  // Nothing of the empty store went to the board meanwhile.
  EXPECT_EQ(requests, (std::vector<std::string>{"GET /v1/players/me/progress"}));
  online->AnswerRestore(true);
  Frames();
  EXPECT_FALSE(online->restoreOffered());
  PrefStore& store = engine->prefs();
  EXPECT_EQ(store.GetInt("LEVEL"), 30);
  EXPECT_EQ(store.GetInt("LEVEL_PLAYED"), 29);
  EXPECT_EQ(store.GetInt("Achievement5"), 1);
  EXPECT_EQ(store.GetInt("Life"), 3);
  EXPECT_EQ(store.GetString("PlayerName"), "ALICE");

  // The merge with this device's lives goes back, and from then on the copy follows the store.
  EXPECT_EQ(board["version"], 5);
  EXPECT_EQ(board["progress"]["Life"], 3);
  store.SetInt("LEVEL", 31);
  Frames();
  EXPECT_EQ(board["version"], 6);
  EXPECT_EQ(board["progress"]["LEVEL"], 31);
  EXPECT_EQ(board["progress"]["Achievement5"], 1);
}

TEST_F(RestoreTest, NoKeepsTheStoreAndANewerStoreIsNotAsked) {
  Start();
  Frames();
  ASSERT_TRUE(online->restoreOffered());
  online->AnswerRestore(false);
  Frames();
  EXPECT_FALSE(engine->prefs().HasKey("LEVEL"));
  EXPECT_EQ(board["version"], 4);  // a store without progress sends nothing

  // A store with progress of its own is not asked: its copy goes with the next version.
  engine.reset();
  requests.clear();
  Start(2);
  Frames();
  EXPECT_FALSE(online->restoreOffered());
  EXPECT_EQ(requests, (std::vector<std::string>{"PUT /v1/players/me/progress"}));
  EXPECT_EQ(board["version"], 5);
}

// The board away for a whole run: the player plays meanwhile, and the next run still asks
// before the store's copy can replace the board's.
TEST_F(RestoreTest, ARunThatNeverHeardTheBoardAsksAgainNextTime) {
  away = true;
  Start();
  Frames();
  EXPECT_FALSE(online->restoreOffered());
  engine.reset();
  away = false;
  requests.clear();
  Start(2);
  Frames();
  ASSERT_TRUE(online->restoreOffered());
  EXPECT_EQ(ScreenTitle(), "Continue from level 30?");
  EXPECT_EQ(requests, (std::vector<std::string>{"GET /v1/players/me/progress"}));
  EXPECT_EQ(board["version"], 4);
}

TEST_F(RestoreTest, ACopyThatHoldsNoMoreIsNotOffered) {
  board = json::parse(R"({"version": 0, "progress": null})");
  Log::Capture log;
  Start();
  Frames();
  EXPECT_FALSE(online->restoreOffered());
  EXPECT_TRUE(log.Contains("the board holds no more progress than this device"));
}

// The device that takes a code becomes the player: the higher of each key kept, its own
// registration and store set aside, the merge queued for the board.
TEST(DeviceTransferTest, TakingACodeKeepsTheHigherProgressAndSetsTheFormerDeviceAside) {
  vorlix_test::TempFolder dir;
  PrefStore store(dir / "prefs.json");
  store.SetString("PlayerName", "BOB");
  store.SetInt("LEVEL", 5);
  store.SetInt("Achievement4", 1);
  store.SetInt("SOUND_ON", 0);
  ServicesProfile profile(dir / ServicesProfile::kFileName);
  BoardAccount bob;
  bob.id = "ffffffffffffffffffffffffffffffff";
  bob.token = "ffffffffffffffffffffffffffffffff.bob";
  profile.boards()[kBoard] = bob.ToJson();

  const auto taken = pp::ReadTaken(json::parse(R"({"id": "0123456789abcdef0123456789abcdef",
      "token": "0123456789abcdef0123456789abcdef.new", "name": "ALICE", "version": 3,
      "progress": {"LEVEL": 12, "Achievement1": 1}})")
                                       .dump());
  ASSERT_TRUE(taken);
  Log::Capture log;
  const auto result = vorlix::online::device_transfer::TakeOver(store, profile, kBoard, *taken,
                                                                "2027-01-03T17-20-05Z");
  EXPECT_EQ(result.level, 12);
  EXPECT_EQ(result.playerName, "ALICE");
  EXPECT_EQ(store.GetInt("LEVEL"), 12);
  EXPECT_EQ(store.GetInt("Achievement1"), 1);
  EXPECT_EQ(store.GetInt("Achievement4"), 1);
  EXPECT_EQ(store.GetInt("SOUND_ON", 1), 0);
  EXPECT_EQ(store.GetString("PlayerName"), "ALICE");

  const std::string aside = std::string(kBoard) + " set aside 2027-01-03T17-20-05Z";
  ServicesProfile kept(dir / ServicesProfile::kFileName);
  ASSERT_TRUE(kept.boards().contains(aside));
  EXPECT_EQ(kept.boards()[aside]["id"], bob.id);
  auto account = BoardAccount::FromJson(kept.boards()[kBoard]);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->id, taken->registration.id);
  EXPECT_EQ(account->progressVersion, 3);
  ASSERT_NE(account->Queued(Job::Kind::Progress), nullptr);
  EXPECT_EQ(json::parse(account->Queued(Job::Kind::Progress)->copy)["Achievement4"], 1);

  PrefStore before(dir / "prefs.json.before-transfer-2027-01-03T17-20-05Z");
  EXPECT_EQ(before.GetString("PlayerName"), "BOB");
  EXPECT_EQ(before.GetInt("LEVEL"), 5);
  EXPECT_EQ(log.lines().size(), 1u);
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find(".new"), std::string::npos) << line;  // no token
    EXPECT_NE(line.find("set aside"), std::string::npos) << line;
  }
}

// A board in memory with the routes of the cloud copy and of transfer codes, shared by the
// devices of a test.
class CopyBoard {
 public:
  HttpAnswer Handle(const HttpRequest& r) {
    const std::string route = r.url.substr(r.url.find("/v1"));
    const std::string id = r.bearer.substr(0, r.bearer.find('.'));
    if (route == "/v1/players/me/progress") {
      auto& [version, copy] = copies[id];
      if (r.method == "PUT") {
        const json body = json::parse(r.body);
        if (body["version"].get<std::int64_t>() <= version)
          return {409,
                  json{{"error", "older"}, {"version", version}, {"progress", copy}}.dump(),
                  {},
                  0};
        version = body["version"];
        copy = body["progress"];
      }
      return {200, json{{"version", version}, {"progress", copy}}.dump(), {}, 0};
    }
    if (route == "/v1/players/me/transfer") {
      code = "K7QM3XWD";
      codeFor = id;
      return {201, R"({"code": "K7QM-3XWD", "expiresIn": 900})", {}, 0};
    }
    if (route.starts_with("/v1/transfer/")) {
      if (route != "/v1/transfer/" + code || code.empty())
        return {404, R"({"error": "no"})", {}, 0};
      code.clear();
      auto& [version, copy] = copies[codeFor];
      return {200,
              json{{"id", codeFor},
                   {"token", codeFor + ".second"},
                   {"name", "ALICE"},
                   {"version", version},
                   {"progress", copy}}
                  .dump(),
              {},
              0};
    }
    if (route.starts_with("/v1/boards/level?")) return {200, R"({"entries": []})", {}, 0};
    return {200, R"({"best": 1, "date": "2027-01-01T00:00:00Z", "rank": 1})", {}, 0};
  }
  std::map<std::string, std::pair<std::int64_t, json>> copies;  // by player id
  std::string code, codeFor;
};

// One device: an engine with the online services on the shared board, its store and profile
// in a folder of its own.
struct Device {
  Device(CopyBoard& board, const fs::path& folder, const BoardAccount& account,
         const json& values) {
    fs::create_directories(folder);
    ServicesProfile profile(folder / ServicesProfile::kFileName);
    profile.boards()[kBoard] = account.ToJson();
    profile.Save();
    engine.prefs() = PrefStore(folder / "prefs.json");
    vorlix::online::progress_copy::Write(engine.prefs(), values);
    online = &engine.AddSystem(std::make_unique<OnlineGameServices>(
        kBoard, std::make_unique<InstantClient>(
                    [&board](const HttpRequest& r) { return board.Handle(r); })));
    online->SetProfile(ServicesProfile(folder / ServicesProfile::kFileName));
    online->Start();
  }
  void Frames(int n = 6) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
  /// Clicks the live button `name`, as a tap on it does.
  void Press(const std::string& name) {
    for (auto& o : engine.objects())
      if (o->alive() && o->name() == name)
        if (auto* b = o->GetComponent<Button>()) {
          b->Click();
          Frames();
          return;
        }
    ADD_FAILURE() << "no button " << name;
  }
  Engine engine;
  OnlineGameServices* online = nullptr;
};

TEST(TransferScreensTest, TwoDevicesTheCodeShownOnOneAndTypedOnTheOther) {
  vorlix_test::TempFolder dir;
  CopyBoard board;
  Device alice(board, dir / "alice", Registered(),
               json::parse(R"({"LEVEL": 12, "Achievement1": 1, "PlayerName": "ALICE"})"));
  alice.Frames();
  ASSERT_EQ(board.copies[kId].second["LEVEL"], 12);

  alice.online->ShowLeaderboardUI("vorlix.board.level");
  alice.Frames();
  alice.Press("transferMoveButton");
  EXPECT_TRUE(alice.online->transferShowing());
  EXPECT_EQ(alice.online->transferSaid(), "K7QM-3XWD");
  alice.Press("transferCloseButton");
  EXPECT_FALSE(alice.online->transferShowing());

  BoardAccount bobs;
  bobs.id = "ffffffffffffffffffffffffffffffff";
  bobs.token = "ffffffffffffffffffffffffffffffff.bob";
  Device bob(board, dir / "bob", bobs,
             json::parse(R"({"LEVEL": 5, "Achievement4": 1, "PlayerName": "BOB"})"));
  bob.Frames();
  bob.online->ShowLeaderboardUI("vorlix.board.level");
  bob.Frames();
  bob.Press("transferCodeButton");
  // Keys of the pad and typing, in small letters too; the dash comes by itself.
  bob.Press("codeKeyK");
  bob.online->TypeCode("7q", false);
  EXPECT_EQ(bob.online->transferSaid(), "K7Q_-____");
  bob.online->TypeCode("m3xwdz", false);  // the ninth character and on are not taken
  EXPECT_EQ(bob.online->transferSaid(), "K7QM-3XWD");
  bob.Press("codeDelete");
  bob.Press("codeKeyD");
  bob.Press("codeTake");
  EXPECT_EQ(bob.online->transferSaid(), "Level 12");

  PrefStore& store = bob.engine.prefs();
  EXPECT_EQ(store.GetInt("LEVEL"), 12);
  EXPECT_EQ(store.GetInt("Achievement1"), 1);
  EXPECT_EQ(store.GetInt("Achievement4"), 1);
  EXPECT_EQ(store.GetString("PlayerName"), "ALICE");
  EXPECT_EQ(bob.online->account().id, kId);
  EXPECT_TRUE(bob.online->authenticated());
  EXPECT_EQ(bob.online->userName(), "ALICE");
  // The union goes back to the board, and the used code is refused the next time.
  EXPECT_EQ(board.copies[kId].second["Achievement4"], 1);
  bob.Press("transferCloseButton");
  bob.Press("transferCodeButton");
  bob.online->TypeCode("K7QM3XWD", false);
  bob.Press("codeTake");
  EXPECT_EQ(store.GetInt("LEVEL"), 12);
  bool said = false;
  for (auto& o : bob.engine.objects())
    if (o->alive() && o->name() == "Note")
      if (auto* t = o->GetComponent<Text>())
        said |= t->text() == "That code is wrong, was used already or has expired.";
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace engine::testing
