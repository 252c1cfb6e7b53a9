#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/services_profile.h"
#include "online/board_account.h"
#include "online/board_protocol.h"
#include "online/board_sender.h"
#include "online/board_url.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

using vorlix::online::BoardAccount;
using vorlix::online::BoardSender;
using vorlix::online::CheckBoardUrl;
using vorlix::online::HttpAnswer;
using Job = BoardAccount::Job;
using Kind = BoardSender::Outcome::Kind;
using std::chrono::milliseconds;

TEST(BoardUrlTest, TakesHttpAndHttpsAddressesOnly) {
  struct Case {
    const char* text;
    const char* url;  // nullptr: refused
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://board.example.org/", "https://board.example.org"},
      {"https://board.example.org/vorlix//", "https://board.example.org/vorlix"},
      {"http://[::1]:3000", "http://[::1]:3000"},
      {"http://localhost", "http://localhost"},
      {"HTTP://x", nullptr},
      {"file:///etc/passwd", nullptr},
      {"gopher://x", nullptr},
      {"http://", nullptr},
      {"http://:80", nullptr},
      {"http://x:0", nullptr},
      {"http://x:", nullptr},
      {"http://x:8a", nullptr},
      {"http://[::1", nullptr},
      {"http://a b", nullptr},
      {"http://x/\n", nullptr},
      {"http://x/?q=1", nullptr},
      {"http://x/#f", nullptr},
      {"http://user@x", nullptr},
      {"http://-x", nullptr},
      {"http://x_y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = CheckBoardUrl(c.text);
    if (c.url) {
      ASSERT_TRUE(url) << url.error();
      EXPECT_EQ(*url, c.url);
    } else {
      ASSERT_FALSE(url);
      EXPECT_FALSE(url.error().empty());
    }
  }
}

BoardAccount Registered() {
  BoardAccount a;
  a.id = "0123456789abcdef0123456789abcdef";
  a.token = "0123456789abcdef0123456789abcdef.secret";
  a.name = "ALICE";
  return a;
}

// Each kind waits once in the outbox, merged to what a resend needs; what the board holds
// already is not queued.
TEST(BoardAccountTest, TheOutboxKeepsOneJobOfEachKindMergedAndSkipsWhatTheBoardHolds) {
  BoardAccount a = Registered();
  a.best = 10;
  a.unlocked = {"vorlix.achieve.n01"};
  EXPECT_FALSE(a.QueueBest(9));
  EXPECT_FALSE(a.QueueBest(10));
  EXPECT_TRUE(a.QueueBest(12));
  EXPECT_FALSE(a.QueueBest(11));
  EXPECT_TRUE(a.QueueBest(15));
  EXPECT_FALSE(a.QueueAchievement("vorlix.achieve.n01"));
  EXPECT_TRUE(a.QueueAchievement("vorlix.achieve.n02"));
  EXPECT_FALSE(a.QueueAchievement("vorlix.achieve.n02"));
  EXPECT_TRUE(a.QueueAchievement("vorlix.achieve.n03"));
  EXPECT_FALSE(a.QueueName("ALICE"));
  EXPECT_TRUE(a.QueueName("BOB"));
  EXPECT_TRUE(a.QueueName("CAROL"));
  const std::vector<Job> expected = {
      {Job::Kind::Best, {}, 15, {}},
      {Job::Kind::Achievements, {}, 0, {"vorlix.achieve.n02", "vorlix.achieve.n03"}},
      {Job::Kind::Name, "CAROL", 0, {}},
  };
  EXPECT_EQ(a.outbox, expected);
  // Back to the name the board holds: nothing to send.
  EXPECT_FALSE(a.QueueName("ALICE"));
  EXPECT_EQ(a.Queued(Job::Kind::Name), nullptr);
}

TEST(BoardAccountTest, AForgottenRegistrationQueuesEverythingItHadConfirmed) {
  BoardAccount a = Registered();
  a.best = 30;
  a.unlocked = {"vorlix.achieve.n01", "vorlix.achieve.n04"};
  a.QueueBest(31);
  a.ForgetRegistration();
  EXPECT_FALSE(a.registered());
  EXPECT_TRUE(a.token.empty());
  ASSERT_NE(a.Queued(Job::Kind::Best), nullptr);
  EXPECT_EQ(a.Queued(Job::Kind::Best)->best, 31);
  ASSERT_NE(a.Queued(Job::Kind::Name), nullptr);
  EXPECT_EQ(a.Queued(Job::Kind::Name)->name, "ALICE");
  ASSERT_NE(a.Queued(Job::Kind::Achievements), nullptr);
  EXPECT_EQ(a.Queued(Job::Kind::Achievements)->ids.size(), 2u);
}

TEST(BoardAccountTest, JsonRoundTripAndRefusedShapes) {
  BoardAccount a = Registered();
  a.best = 7;
  a.unlocked = {"vorlix.achieve.n02"};
  a.QueueAchievement("vorlix.achieve.n05");
  a.QueueBest(9);
  a.QueueName("ZOE");
  auto back = BoardAccount::FromJson(a.ToJson());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, a);

  const char* bad[] = {
      R"([])",
      R"({"id": 1, "token": "", "name": "", "best": 0, "unlocked": [], "outbox": []})",
      R"({"id": "", "token": "", "name": "", "best": 1.5, "unlocked": [], "outbox": []})",
      R"({"id": "", "token": "", "name": "", "best": 0, "unlocked": [3], "outbox": []})",
      R"({"id": "", "token": "", "name": "", "best": 0, "unlocked": [], "outbox": [{"x": 1}]})",
      R"({"id": "", "token": "", "name": "", "best": 0, "unlocked": [],
          "outbox": [{"best": 3}, {"best": 4}]})",
      R"({"id": "", "token": "", "name": "", "best": 0, "unlocked": [],
          "outbox": [{"best": 3, "name": "X"}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(BoardAccount::FromJson(nlohmann::json::parse(text)));
  }
}

// The registrations and outboxes survive a save and a load beside the local profile's own parts,
// readable by the owner only; an entry the board client cannot read costs the profile nothing:
// the profile keeps every entry as it is, and the client judges its own.
TEST(BoardAccountTest, TheServicesProfileKeepsEveryBoardsEntry) {
  namespace fs = std::filesystem;
  vorlix_test::TempFolder dir;
  const fs::path file = dir / ServicesProfile::kFileName;
  // A profile an earlier version left readable by others.
  std::ofstream(file) << R"({"format": 1, "achievements": {}, "leaderboards": {}})";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  {
    ServicesProfile p(file);
    p.achievements()["vorlix.achieve.n01"] = {100.0, "2024-06-11 14:02"};
    BoardAccount a = Registered();
    a.best = 3;
    a.QueueBest(4);
    p.boards()["http://a"] = a.ToJson();
    BoardAccount b;
    b.QueueName("BOB");
    p.boards()["https://b"] = b.ToJson();
    ASSERT_TRUE(p.Save());
  }
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ServicesProfile back(file);
  ASSERT_EQ(back.boards().size(), 2u);
  auto a = BoardAccount::FromJson(back.boards().at("http://a"));
  auto b = BoardAccount::FromJson(back.boards().at("https://b"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Queued(Job::Kind::Best)->best, 4);
  EXPECT_EQ(a->token, Registered().token);
  EXPECT_EQ(b->Queued(Job::Kind::Name)->name, "BOB");
  EXPECT_EQ(back.achievements().size(), 1u);

  std::ofstream(file) << R"({"format": 1, "achievements": {"vorlix.achieve.n01":
                               {"percent": 100.0, "reached": "2024-06-11T14:02Z"}},
                             "leaderboards": {},
                             "online": {"http://a": {"id": 3}, "http://b": [1]}})";
  ServicesProfile damaged(file);
  EXPECT_TRUE(damaged.setAsidePath().empty());
  EXPECT_EQ(damaged.achievements().size(), 1u);
  EXPECT_EQ(damaged.boards().size(), 2u);
}

HttpAnswer Status(int status, std::string body = {}, int retryAfter = 0) {
  return {status, std::move(body), status == 0 ? "Connection refused" : "", retryAfter};
}

// The back-off doubles from the first wait up to the cap, honours Retry-After, and a success
// ends the row of failures.
TEST(BoardSenderTest, BackOffDoublesToItsCapAndASuccessEndsTheRow) {
  BoardSender sender("http://b", {milliseconds(100), milliseconds(1000), 0.0}, 1);
  BoardAccount a = Registered();
  a.QueueBest(5);
  std::vector<long long> waits;
  for (int i = 0; i < 6; ++i) {
    auto send = sender.Next(a);
    ASSERT_TRUE(send);
    BoardSender::Outcome o = sender.Apply(a, *send, Status(i % 2 ? 503 : 0));
    EXPECT_EQ(o.kind, Kind::Retry);
    waits.push_back(o.wait.count());
  }
  EXPECT_EQ(waits, (std::vector<long long>{100, 200, 400, 800, 1000, 1000}));
  auto send = sender.Next(a);
  // Retry-After counts up to the longest wait, never beyond it.
  EXPECT_EQ(sender.Apply(a, *send, Status(429, "{}", 30)).wait.count(), 1000);
  send = sender.Next(a);
  EXPECT_EQ(sender.Apply(a, *send, Status(200, R"({"best": 5})")).kind, Kind::Done);
  EXPECT_EQ(sender.failuresInARow(), 0);
  EXPECT_TRUE(a.outbox.empty());
  EXPECT_EQ(a.best, 5);
  EXPECT_FALSE(sender.Next(a));
}

TEST(BoardSenderTest, TheJitterStaysWithinItsShare) {
  BoardSender sender("http://b", {milliseconds(1000), milliseconds(60000), 0.2}, 7);
  BoardAccount a = Registered();
  a.QueueBest(5);
  for (int i = 0; i < 20; ++i) {
    auto send = sender.Next(a);
    const long long wait = sender.Apply(a, *send, Status(0)).wait.count();
    const double nominal = std::min(1000.0 * (1 << std::min(i, 10)), 60000.0);
    EXPECT_GE(wait, nominal * 0.8 - 1);
    EXPECT_LE(wait, nominal * 1.2 + 1);
  }
}

// The registration goes first with the queued name; then the jobs in their order, with the
// token; answers fill the account.
TEST(BoardSenderTest, RegistersFirstThenSendsTheOutboxInOrder) {
  BoardSender sender("http://b");
  BoardAccount a;
  a.QueueAchievement("vorlix.achieve.n01");
  a.QueueName("ALICE");
  auto send = sender.Next(a);
  ASSERT_TRUE(send);
  EXPECT_EQ(send->step, BoardSender::Step::Register);
  EXPECT_EQ(send->request.method, "POST");
  EXPECT_EQ(send->request.url, "http://b/v1/players");
  EXPECT_EQ(nlohmann::json::parse(send->request.body), nlohmann::json({{"name", "ALICE"}}));
  EXPECT_TRUE(send->request.bearer.empty());
  const std::string id(32, 'a');
  EXPECT_EQ(sender
                .Apply(a, *send,
                       Status(201, R"({"id": ")" + id + R"(", "token": "T.S", "name": "ALICE"})"))
                .kind,
            Kind::Done);
  EXPECT_TRUE(a.registered());
  EXPECT_EQ(a.Queued(Job::Kind::Name), nullptr);  // the registration carried it

  send = sender.Next(a);
  EXPECT_EQ(send->step, BoardSender::Step::Achievements);
  EXPECT_EQ(send->request.url, "http://b/v1/players/me/achievements");
  EXPECT_EQ(send->request.bearer, "T.S");
  // A higher best and another achievement arrive while the report travels: they stay queued.
  a.QueueAchievement("vorlix.achieve.n02");
  a.QueueBest(4);
  sender.Apply(a, *send, Status(200, R"({"added": 1, "achievements": []})"));
  EXPECT_EQ(a.unlocked, (std::set<std::string>{"vorlix.achieve.n01"}));
  ASSERT_NE(a.Queued(Job::Kind::Achievements), nullptr);
  EXPECT_EQ(a.Queued(Job::Kind::Achievements)->ids,
            (std::vector<std::string>{"vorlix.achieve.n02"}));

  send = sender.Next(a);
  EXPECT_EQ(send->step, BoardSender::Step::Best);
  a.QueueBest(6);
  sender.Apply(a, *send, Status(200, R"({"best": 4, "improved": true})"));
  EXPECT_EQ(a.best, 4);
  ASSERT_NE(a.Queued(Job::Kind::Best), nullptr);
  EXPECT_EQ(a.Queued(Job::Kind::Best)->best, 6);
}

TEST(BoardSenderTest, RefusalsDropTheJobAndARefusedTokenRegistersAgain) {
  BoardSender sender("http://b");
  BoardAccount a = Registered();
  a.best = 20;
  a.QueueBest(1300);
  auto send = sender.Next(a);
  BoardSender::Outcome o =
      sender.Apply(a, *send, Status(400, R"({"error": "body/best must be <= 1200"})"));
  EXPECT_EQ(o.kind, Kind::Dropped);
  EXPECT_NE(o.what.find("body/best must be <= 1200"), std::string::npos);
  EXPECT_TRUE(a.outbox.empty());

  a.QueueBest(25);
  send = sender.Next(a);
  EXPECT_EQ(sender.Apply(a, *send, Status(401, R"({"error": "no such token"})")).kind,
            Kind::Forgotten);
  EXPECT_FALSE(a.registered());
  send = sender.Next(a);
  EXPECT_EQ(send->step, BoardSender::Step::Register);
  EXPECT_EQ(a.Queued(Job::Kind::Best)->best, 25);

  // A name the board's rule refuses: registered without it.
  send = sender.Next(a);
  EXPECT_EQ(nlohmann::json::parse(send->request.body)["name"], "ALICE");
  sender.Apply(a, *send, Status(400, R"({"error": "name must be printable text"})"));
  send = sender.Next(a);
  EXPECT_EQ(send->request.body, "{}");
}

TEST(BoardProtocolTest, AnswersOfAnotherShapeAreNoAnswers) {
  namespace bp = vorlix::online::board_protocol;
  int rank = -1;
  auto entries = bp::ReadEntries(
      R"({"rank": 3, "entries": [{"rank": 3, "name": "BOB", "best": 70,
          "date": "2026-12-26T04:10:00Z"}]})",
      &rank);
  ASSERT_TRUE(entries);
  EXPECT_EQ(rank, 3);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].date, "2026-12-26");
  EXPECT_FALSE(bp::ReadEntries(R"({"entries": [{"rank": "1"}]})"));
  EXPECT_FALSE(bp::ReadEntries("<html>"));
  EXPECT_FALSE(bp::ReadRegistration(R"({"id": "", "token": "x", "name": ""})"));
  EXPECT_FALSE(bp::ReadUnlocked(R"({"achievements": [{"id": "x"}]})"));
  // A refusal's reason is one printable line in the log.
  EXPECT_EQ(bp::ReadError(Status(400, "{\"error\": \"a\\nb\"}")), "400 a?b");
  EXPECT_EQ(bp::Around("http://b", "../../x?y", 1).url, "http://b/v1/boards/level/around/?limit=1");
}

}  // namespace
}  // namespace engine::testing
