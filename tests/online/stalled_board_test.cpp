/*
 * Checks that online traffic gives up promptly when a server accepts a connection but never
 * replies. A loopback listener on its own thread plays that server, and each test points real
 * client code at its url(). One test cancels a single blocking transfer from a second thread; the
 * other shuts down the whole service with a queued report, then reads the profile file back from
 * disk. Both judge by elapsed steady-clock time, so the bounds leave room for scheduling delays.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "online/http_client.h"
#include "online/online_game_services.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

using vorlix::online::BoardAccount;
using vorlix::online::HttpAnswer;
using vorlix::online::MakeHttpClient;
using vorlix::online::OnlineGameServices;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A board on loopback that takes connections and requests and never answers.
class StalledBoard {
 public:
  StalledBoard() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::listen(listener_, 8);
    // The port was left at 0, so the system picks a free one; it has to be read back here before
    // url() can name it.
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop see stop_ even when nobody connects. Accepted sockets are
        // kept open, because closing one would end the client's wait early.
        if (::poll(&p, 1, 20) > 0) held_.push_back(::accept(listener_, nullptr, nullptr));
      }
    });
  }
  // The join must come before the closes: held_ has no lock and belongs to the thread until it
  // ends.
  ~StalledBoard() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
  std::thread thread_;
};

// The desktop's transport ends a transfer soon after it is told to, not at its own timeout.
TEST(StalledBoardTest, ATransferEndsWhenItIsCancelled) {
  StalledBoard board;
  auto client = MakeHttpClient();
  std::atomic<bool> cancel{false};
  // Send blocks this thread, so the flag has to be raised from another one.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  const auto start = Clock::now();
  const HttpAnswer answer = client->Send({"GET", board.url() + "/v1/health", {}, {}, {}}, cancel);
  const auto took = Clock::now() - start;
  canceller.join();
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.error, "ended unanswered: the time for sending is over");
  // The transfer's own limit is 5 s: well before it.
  EXPECT_LT(took, std::chrono::seconds(2));
}

// Leaving while the board stalls takes the drain's time, not the drain plus a transfer's
// timeout; the report stays in the profile for the next run.
TEST(StalledBoardTest, LeavingWhileTheBoardStallsTakesTheDrainsTimeAndKeepsTheReport) {
  StalledBoard board;
  vorlix_test::TempFolder dir;
  const fs::path file = dir / ServicesProfile::kFileName;
  BoardAccount account;
  account.id = "00000000000000000000000000000001";
  account.token = "00000000000000000000000000000001.secret";
  account.QueueBest(9);
  // The temporary stream closes at the end of this statement, so the profile is complete on disk
  // before it is loaded.
  std::ofstream(file) << nlohmann::json{{"format", 1},
                                        {"achievements", nlohmann::json::object()},
                                        {"leaderboards", nlohmann::json::object()},
                                        {"online", {{board.url(), account.ToJson()}}}}
                             .dump();
  Clock::duration took{};
  {
    Engine engine;
    auto& online =
        engine.AddSystem(std::make_unique<OnlineGameServices>(board.url(), MakeHttpClient()));
    online.settings().drainTime = std::chrono::milliseconds(300);
    online.SetProfile(ServicesProfile(file));
    online.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the report is under way
    const auto start = Clock::now();
    online.Finish();
    took = Clock::now() - start;
    EXPECT_FALSE(online.keepingFailed());
  }
  // The lower bound, 50 ms under the 300 ms drain, shows that Finish really waited for a report in
  // progress; with nothing pending it could return at once.
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::seconds(2));
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  auto kept = BoardAccount::FromJson(nlohmann::json::parse(text.str())["online"][board.url()]);
  ASSERT_TRUE(kept);
  ASSERT_NE(kept->Queued(BoardAccount::Job::Kind::Best), nullptr);
  EXPECT_EQ(kept->Queued(BoardAccount::Job::Kind::Best)->best, 9);
}

}  // namespace
}  // namespace engine::testing
