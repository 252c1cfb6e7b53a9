/*
 * Runs the transfer command in process on a store in a temporary folder, with a function playing
 * the board, and checks the exit status, both output streams and the requests made. With a code
 * the command tries to redeem it; without one it asks the board for a new code. Run wraps the
 * test's function in a ScriptedBoard, so each request the command sends through its client comes
 * back to the test's lambda, which can record it and choose the answer.
 */
#include "app/transfer_command.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A board of one answer per route, as the test sets it.
class ScriptedBoard : public online::HttpClient {
 public:
  explicit ScriptedBoard(std::function<online::HttpAnswer(const online::HttpRequest&)> answer)
      : answer_(std::move(answer)) {}
  // Answers at once on the calling thread and ignores the flag, so a scripted answer cannot be
  // interrupted.
  online::HttpAnswer Send(const online::HttpRequest& r, const std::atomic<bool>&) override {
    return answer_(r);
  }

 private:
  std::function<online::HttpAnswer(const online::HttpRequest&)> answer_;
};

class TransferCommandTest : public ::testing::Test {
 protected:
  TransferCommandTest() {
    std::ofstream(dir / "prefs.json")
        << R"({"format": 1, "values": {"PlayerName": "BOB", "LEVEL": 5, "LevelCount": 4}})";
  }

  // The streams are emptied first, so checks after a call see that call's output alone. The store
  // is not reset: later runs in the same test start from the file the earlier ones left.
  int Run(std::optional<std::string> code,
          std::function<online::HttpAnswer(const online::HttpRequest&)> board,
          std::string board_url = "http://board.test") {
    out.str({});
    err.str({});
    return RunTransferCommand({board_url, dir / "prefs.json", std::move(code)}, out, err,
                              std::make_unique<ScriptedBoard>(std::move(board)));
  }

  // Must stay declared before dir, which is initialised from it.
  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  std::ostringstream out, err;
};

TEST_F(TransferCommandTest, EachFailureIsOneLineWithItsStatusAndNothingChanges) {
  // Kept as raw bytes, so even a rewrite with the same values in another layout would fail the
  // comparison at the end.
  const std::string before = [this] {
    std::stringstream s;
    s << std::ifstream(dir / "prefs.json").rdbuf();
    return s.str();
  }();
  struct Case {
    const char* code;
    int status;  // the board's answer; -1: the board is never asked
    const char* url;
    int exit;
    const char* says;
  };
  // Status 2 goes with a code or address that is refused, 1 with a board that gave no usable
  // answer. "K7QM-3XW0" differs from the good code in its last character alone, so the characters
  // are checked as well as the length.
  const Case cases[] = {
      {"K7QM-3XWD", 404, "http://board.test", 2, "wrong, was used already or has expired"},
      {"K7QM-3XWD", 0, "http://board.test", 1, "cannot be reached"},
      {"K7QM-3XWD", 503, "http://board.test", 1, "cannot be reached"},
      {"K7QM-3XWD", 429, "http://board.test", 1, "no more codes from this address"},
      {"K7QM-3XWD", 200, "http://board.test", 1, "answered"},  // an answer of another shape
      {"K7QM-3XW0", -1, "http://board.test", 2, "not a transfer code"},
      {"K7QM", -1, "http://board.test", 2, "not a transfer code"},
      {"K7QM-3XWD", -1, "ftp://board.test", 2, "not a board address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + std::string(" ") + std::to_string(c.status));
    bool asked = false;
    const int exit = Run(
        c.code,
        [&](const online::HttpRequest&) {
          asked = true;
          return online::HttpAnswer{c.status, R"({"error": "x"})", c.status ? "" : "refused", 30};
        },
        c.url);
    EXPECT_EQ(exit, c.exit);
    // The rows with -1 must fail before any request is sent.
    EXPECT_EQ(asked, c.status >= 0);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The code must not be repeated in the error; looking for its first half also catches a partly
    // shown one.
    EXPECT_EQ(err.str().find("K7QM"), std::string::npos) << err.str();
  }
  std::stringstream after;
  after << std::ifstream(dir / "prefs.json").rdbuf();
  EXPECT_EQ(after.str(), before);
}

TEST_F(TransferCommandTest, ACodeIsMadeAfterTheRegistrationAndTheCopy) {
  std::vector<std::string> asked;
  const int exit = Run(std::nullopt, [&](const online::HttpRequest& r) {
    const std::string route = r.url.substr(r.url.find("/v1"));
    asked.push_back(r.method + " " + route);
    if (route == "/v1/players")
      return online::HttpAnswer{
          201,
          R"({"id": "0123456789abcdef0123456789abcdef", "token": "0123456789abcdef0123456789abcdef.s", "name": "BOB"})",
          {},
          0};
    // Sends back the progress it was given, as a board that stored it unchanged would.
    if (route == "/v1/players/me/progress")
      return online::HttpAnswer{
          200, json{{"version", 1}, {"progress", json::parse(r.body)["progress"]}}.dump(), {}, 0};
    if (route == "/v1/players/me/transfer")
      return online::HttpAnswer{201, R"({"code": "K7QM-3XWD", "expiresIn": 900})", {}, 0};
    return online::HttpAnswer{
        200, R"({"best": 4, "date": "2027-01-01T00:00:00Z", "rank": 1})", {}, 0};
  });
  EXPECT_EQ(exit, 0) << err.str();
  EXPECT_EQ(out.str(), "transfer code: K7QM-3XWD\n");
  EXPECT_EQ(asked, (std::vector<std::string>{"POST /v1/players", "POST /v1/boards/level",
                                             "PUT /v1/players/me/progress",
                                             "POST /v1/players/me/transfer"}));
  // The board's expiresIn of 900 seconds is told as 900 / 60 = 15 minutes, on the error stream and
  // without the code.
  EXPECT_NE(err.str().find("15 minutes"), std::string::npos);
  EXPECT_EQ(err.str().find("K7QM"), std::string::npos) << err.str();

  // A board away: one line, status 1, and what waits is kept for the next run.
  const int away = Run(std::nullopt, [](const online::HttpRequest&) {
    return online::HttpAnswer{0, {}, "Connection refused", 0};
  });
  EXPECT_EQ(away, 1);
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(err.str().find("gave no code"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vorlix
