#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "online/board_account.h"
#include "online/board_read.h"
#include "online/board_sender.h"
#include "online/http_client.h"

namespace vorlix::online {

/// The board client's sending rules, the one set both transports follow (board_transport.h):
/// what goes to the board next for this device's account, and what an answer changes. No
/// thread, no clock and no lock of its own: the caller passes the time and holds the lock that
/// guards it, so that tests drive it step by step on a clock of their own.
///
/// - A screen's read goes first (the player waits for it), one at a time; none in the drain.
/// - Then what BoardSender says: the registration (once a sign-in asked for it, or when the
///   device is registered already), then the outbox, in its order. Another kind of request
///   for the board is one more kind of job in the outbox (board_account.h) and one more step
///   of BoardSender.
/// - A registration carries its idempotency key, made before its first request: the task then
///   says `saveFirst`, and the caller saves the profile before it sends.
/// - After a failure nothing is sent until the back-off's end (`Wait`); a sign-in asked for
///   while the registration waits, and a read that finds the board back, end the wait.
/// - The drain (the services ending): what is left goes while the board answers, up to the
///   drain's end, never waiting out a back-off; then `Stop`.
class BoardRules {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  /// What the transport does next: a read, a send, nothing until `until` (a back-off),
  /// nothing until woken, or nothing more (the end of the drain).
  struct Task {
    enum class Kind { Read, Send, Wait, Idle, Stop };
    Kind kind = Kind::Idle;
    std::optional<BoardRead> read;
    std::optional<BoardSender::Send> send;
    TimePoint until{};
    /// The account changed in a way that must be kept before the request goes.
    bool saveFirst = false;
  };

  /// `newKey` makes a registration key (board_protocol.h), e.g. from the system's randomness.
  BoardRules(std::string board, BoardSender::Policy policy, unsigned seed,
             std::function<std::string()> newKey);

  /// The back-off's policy and the seed of its jitter, from now on.
  void SetPolicy(BoardSender::Policy policy, unsigned seed) {
    sender_ = BoardSender(board_, policy, seed);
  }
  BoardAccount& account() { return account_; }
  const BoardAccount& account() const { return account_; }
  const std::string& board() const { return board_; }

  /// A screen asks the board (replacing a read not started yet).
  void AskRead(BoardRead::Asked asked) { read_ = asked; }
  /// A sign-in asks for the registration: it may go now, without waiting out a back-off.
  void AskRegistration();
  /// The services end: sending goes on up to `until`.
  void BeginDrain(TimePoint until);
  bool draining() const { return draining_; }

  Task Next(TimePoint now);
  /// The answer to `sent`, applied to the account.
  BoardSender::Outcome Sent(const BoardSender::Send& sent, const HttpAnswer& answer, TimePoint now);
  /// A read ended; one that reached the board ends the back-off (it is back).
  void ReadDone(bool reached, TimePoint now);

 private:
  std::string board_;
  BoardSender sender_;
  std::function<std::string()> newKey_;
  BoardAccount account_;
  std::optional<BoardRead::Asked> read_;
  bool registerAsked_ = false;
  bool draining_ = false;
  bool forgotten_ = false;  // a token was refused, and no report was taken since
  TimePoint nextTry_{};
  TimePoint drainEnd_{};
};

}  // namespace vorlix::online
