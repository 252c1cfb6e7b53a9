#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/board_account.h"
#include "online/board_protocol.h"
#include "online/http_client.h"

namespace vorlix::online {

/// One read of the board for a services screen: its requests one after the other, each asked
/// once the answer before it is read: the top, then the player's own rank when the device is
/// registered (the leaderboard); or the achievements the board holds. Both transports walk it
/// the same way (board_transport.h).
class BoardRead {
 public:
  /// NewCode, TakeCode: the transfer screens' one request each (a code for this device's
  /// player; the player a typed code gives), its answer handed over as it came.
  enum class Screen { Leaderboard, Achievements, NewCode, TakeCode };
  /// Which screen asked, and which opening of it (a screen opened again makes older reads
  /// go nowhere).
  struct Asked {
    Screen screen;
    int generation;
    std::string code{};  // TakeCode: the plain code (progress_protocol.h)
  };
  struct Result {
    bool reached = false;
    std::string problem;
    std::vector<board_protocol::Entry> top;
    int ownRank = 0;
    std::set<std::string> unlocked;
    HttpAnswer answer{};  // NewCode, TakeCode
  };
  /// The top's length.
  static constexpr int kTopShown = 8;

  BoardRead(std::string board, Asked asked, BoardAccount account);
  /// The next request, or nothing once `result` is complete.
  std::optional<HttpRequest> next() const;
  void Take(const HttpAnswer& answer);
  const Asked& asked() const { return asked_; }
  Result& result() { return result_; }

 private:
  enum class Step { Top, Around, Achievements, Transfer, Done };
  std::string board_;
  Asked asked_;
  BoardAccount account_;
  Step step_ = Step::Done;
  Result result_;
};

}  // namespace vorlix::online
