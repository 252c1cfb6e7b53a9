#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include "online/board_protocol.h"
#include "online/board_read.h"
#include "online/board_rules.h"

namespace engine::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using vorlix::online::BoardAccount;
using vorlix::online::BoardRead;
using vorlix::online::BoardRules;
using vorlix::online::HttpAnswer;
using vorlix::online::HttpRequest;
using Job = BoardAccount::Job;

constexpr const char* kBoard = "http://board.test";
const std::string kToken = "00000000000000000000000000000001.secret";

HttpAnswer Registered(std::string token = kToken) {
  return {
      201,
      json{{"id", "00000000000000000000000000000001"}, {"token", token}, {"name", "ALI"}}.dump(),
      {},
      0};
}
HttpAnswer Best(int best) {
  return {200, json{{"best", best}, {"date", "2026-12-26T04:30:00Z"}, {"rank", 1}}.dump(), {}, 0};
}
HttpAnswer Status(int status, int retryAfter = 0) {
  return {status, R"({"error": "no"})", {}, retryAfter};
}

// The sending rules against a board that answers as `answer` says, on a clock of the test's
// own: each request is answered at once, each wait is waited out in full, for `span` of the
// clock. What the rules did is counted.
struct Drove {
  int registrations = 0;
  int reports = 0;
  std::vector<milliseconds> waits;
  std::vector<std::string> said;  // each answer's line, as the services log it
  BoardAccount account;
};
Drove Drive(const std::function<HttpAnswer(const HttpRequest&)>& answer, BoardAccount start,
            seconds span = seconds(60)) {
  BoardRules rules(kBoard, {seconds(1), seconds(60), 0.0}, 1,
                   [] { return std::string("0123456789abcdef0123456789abcdef"); });
  rules.account() = std::move(start);
  rules.AskRegistration();
  Drove run;
  BoardRules::TimePoint now{};
  const BoardRules::TimePoint end = now + span;
  while (now < end) {
    BoardRules::Task task = rules.Next(now);
    if (task.kind == BoardRules::Task::Kind::Idle) break;
    if (task.kind == BoardRules::Task::Kind::Wait) {
      run.waits.push_back(std::chrono::duration_cast<milliseconds>(task.until - now));
      now = task.until;
      continue;
    }
    EXPECT_EQ(task.kind, BoardRules::Task::Kind::Send);
    const HttpRequest& r = task.send->request;
    (r.url.ends_with("/v1/players") ? run.registrations : run.reports)++;
    // Whatever the board said before, the requests carry printable header values only.
    for (char c : r.bearer) EXPECT_TRUE(c > 0x20 && c < 0x7f) << "a header value is broken";
    run.said.push_back(rules.Sent(*task.send, answer(r), now).what);
    now += milliseconds(10);  // a request takes a moment
  }
  run.account = rules.account();
  return run;
}

BoardAccount WithBest(int best) {
  BoardAccount a;
  a.QueueBest(best);
  return a;
}

// Each misbehaviour of a board, and the bound the client keeps against it over a minute: the
// requests it makes, and that the report it holds is neither lost nor sent in a storm.
TEST(MisbehavingBoardTest, EachMisbehaviourKeepsItsBound) {
  struct Case {
    const char* what;
    std::function<HttpAnswer(const HttpRequest&)> board;
    int mostRegistrations;
    int mostReports;
    bool registeredAtTheEnd;
    bool reportKept;  // the best is still queued (not dropped, not confirmed)
    const char* said;
  };
  auto reg = [](const HttpRequest& r) { return r.url.ends_with("/v1/players"); };
  const Case cases[] = {
      // 1 + 2 + 4 + 8 + 16 + 32 s of back-off fill the minute: at most 6 rounds.
      {"401 to every report",
       [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(401); }, 7, 7, false, true,
       "the board no longer knows this device"},
      {"401 to everything", [](const HttpRequest&) { return Status(401); }, 7, 0, false, true,
       "not an answer this game knows"},
      {"a token with CR LF",
       [&](const HttpRequest& r) { return reg(r) ? Registered("abc\r\nX-Injected: 1") : Best(5); },
       7, 0, false, true, "the board's token is not printable text"},
      {"a 900 kB token",
       [&](const HttpRequest& r) {
         return reg(r) ? Registered(std::string(900 * 1024, 'a')) : Best(5);
       },
       7, 0, false, true, "the board's token is not printable text"},
      {"403 to reports", [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(403); },
       1, 7, true, true, "403 no, not an answer this game knows"},
      {"408 to reports", [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(408); },
       1, 7, true, true, "408 no; try"},
      {"413 to reports", [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(413); },
       1, 7, true, true, "413 no, not an answer this game knows"},
      {"a Retry-After of 99,999,999 s",
       [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(429, 99999999); }, 1, 2,
       true, true, "try 1 again in 60.0 s"},
      {"400 to the report",
       [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(400); }, 1, 1, true, false,
       "refused for good"},
      {"422 to the report",
       [&](const HttpRequest& r) { return reg(r) ? Registered() : Status(422); }, 1, 1, true, false,
       "refused for good"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drove run = Drive(c.board, WithBest(5));
    EXPECT_GE(run.registrations, 1);
    EXPECT_LE(run.registrations, c.mostRegistrations);
    EXPECT_LE(run.reports, c.mostReports);
    EXPECT_EQ(run.account.registered(), c.registeredAtTheEnd);
    for (milliseconds w : run.waits) EXPECT_LE(w, seconds(60)) << "a wait beyond the longest";
    const Job* best = run.account.Queued(Job::Kind::Best);
    EXPECT_EQ(best != nullptr, c.reportKept);
    if (best) {
      EXPECT_EQ(best->best, 5);
    }
    bool found = false;
    for (const std::string& line : run.said) found |= line.find(c.said) != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(run.said);
    for (const std::string& line : run.said) EXPECT_EQ(line.find("X-Injected"), std::string::npos);
  }
}

// Ranks and bests out of their ranges are no answer: a screen says the board's answer is
// unreadable rather than show "#0" or a number wider than its row.
TEST(MisbehavingBoardTest, RanksAndBestsOutOfRangeAreBadAnswers) {
  auto top = [](json rank, json best) {
    return json{{"entries", json::array({{{"rank", rank},
                                          {"name", "ZED"},
                                          {"best", best},
                                          {"date", "2026-12-26T04:30:00Z"}}})}}
        .dump();
  };
  struct Case {
    json rank, best;
    bool read;
  } cases[] = {
      {1, 1200, true},
      {2147483647, 1, true},
      {std::int64_t{1} << 40, 12, false},
      {0, 12, false},
      {-3, 12, false},
      {1, std::int64_t{1} << 62, false},
      {1, 1201, false},
      {1, 0, false},
      {1, std::numeric_limits<std::uint64_t>::max(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank.dump() + " " + c.best.dump());
    EXPECT_EQ(vorlix::online::board_protocol::ReadEntries(top(c.rank, c.best)).has_value(), c.read);
    BoardRead read(kBoard, {BoardRead::Screen::Leaderboard, 1}, BoardAccount{});
    read.Take({200, top(c.rank, c.best), {}, 0});
    EXPECT_EQ(read.result().reached, c.read);
    if (!c.read) {
      EXPECT_EQ(read.result().problem, "the board's answer is unreadable");
    }
  }
  int rank = 0;
  EXPECT_FALSE(vorlix::online::board_protocol::ReadEntries(
      R"({"rank": 1099511627776, "entries": []})", &rank));
  EXPECT_TRUE(
      vorlix::online::board_protocol::ReadEntries(R"({"rank": null, "entries": []})", &rank));
  EXPECT_EQ(rank, 0);
  // A best out of range in a report's answer is ignored: the account keeps what it sent.
  EXPECT_FALSE(vorlix::online::board_protocol::ReadBest(R"({"best": 4611686018427387904})"));
}

}  // namespace
}  // namespace engine::testing
