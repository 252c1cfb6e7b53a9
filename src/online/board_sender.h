#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "online/board_account.h"
#include "online/http_client.h"

namespace vorlix::online {

namespace board_protocol {
struct Registration;
}
namespace progress_protocol {
struct Copy;
}

/// What goes to the board next for one account, and what its answer changes: the registration
/// first (it carries the player's name), then the outbox's jobs in their order (board_account.h).
/// No thread and no clock of its own, so that tests drive it step by step; the online services'
/// worker calls it under the lock that guards the account.
///
/// Answers:
/// - 2xx: the job is done; what the board confirmed goes into the account, and the job leaves
///   the outbox unless a higher report was merged into it while this one was on its way. A
///   registration whose id or token is out of range (board_protocol.h) is refused, said, and
///   tried again with back-off.
/// - 400, 422: the board will never take this job (a name its rule refuses, a best beyond the
///   board's range): it leaves the outbox, logged. A registration refused for its name is
///   tried again without the name.
/// - 401 to a report: the board no longer knows the token: the registration is forgotten,
///   everything it had confirmed is queued again (BoardAccount::ForgetRegistration), and the
///   new registration waits the back-off, as after any failure.
/// - anything else (no answer, 408, 429, 5xx; a redirect, 403, 404, 413, 431 ...): the job
///   stays, said, and the next try waits (back-off below).
///
/// - The cloud copy: 409 says that the board holds a newer version: its copy is merged into the
///   queued one (the higher of each key, progress_copy.h), which goes again at once with the
///   version after the board's. A fetch's answer is the board's copy, kept in the account as
///   what the board confirmed; the caller offers it (board_rules.h does not look at it). A 404
///   to either is a board without copies: the job leaves the outbox, and the reports go on.
///
/// Back-off: after the n-th failure in a row, `first` × 2^(n−1), at most `most`, stretched or
/// shrunk at random by up to `jitter` (so that many players coming back do not knock at once),
/// and never shorter than the board's Retry-After up to `most`. A report taken ends the row; a
/// registration ends it unless it follows a forgotten token.
class BoardSender {
 public:
  using Duration = std::chrono::milliseconds;
  struct Policy {
    Duration first{1000};
    Duration most{60000};
    double jitter = 0.2;
  };
  enum class Step { Register, Name, Best, Achievements, Progress, Fetch };
  struct Send {
    Step step;
    HttpRequest request;
    std::int64_t best = 0;         // Best: what was sent
    std::string name;              // Register, Name: what was sent
    std::vector<std::string> ids;  // Achievements: what was sent
    std::string copy{};            // Progress: the copy sent, as JSON text
  };
  /// What an answer did, for the log and the game.
  struct Outcome {
    enum class Kind { Done, Retry, Dropped, Forgotten };
    Kind kind = Kind::Done;
    /// One line for the log ("best 15 kept by the board", "no answer (Connection refused)").
    std::string what;
    /// Retry, Forgotten: how long to wait before the next try.
    Duration wait{0};
  };

  explicit BoardSender(std::string base) : BoardSender(std::move(base), Policy(), 1) {}
  /// `seed` seeds the jitter.
  BoardSender(std::string base, Policy policy, unsigned seed);

  /// The next request for `account`, or nothing when all is sent. A registration carries the
  /// queued name, if there is one.
  std::optional<Send> Next(const BoardAccount& account) const;
  /// Applies the answer to `sent` to `account`.
  Outcome Apply(BoardAccount& account, const Send& sent, const HttpAnswer& answer);

  int failuresInARow() const { return failures_; }
  const std::string& base() const { return base_; }

 private:
  Duration Backoff(int retryAfterSeconds);
  // Apply's steps, one per kind of answer.
  Outcome Retry(const HttpAnswer& answer, const std::string& what, const std::string& why);
  Outcome MergeNewerCopy(BoardAccount& account, const HttpAnswer& answer);
  Outcome ForgetToken(BoardAccount& account, const std::string& what);
  Outcome Refused(BoardAccount& account, const Send& sent, const HttpAnswer& answer,
                  const std::string& what);
  Outcome Taken(BoardAccount& account, const Send& sent, const HttpAnswer& answer,
                const std::string& what);
  Outcome Registered(BoardAccount& account, const Send& sent,
                     const board_protocol::Registration& reg);
  Outcome AchievementsTaken(BoardAccount& account, const Send& sent);
  Outcome CopyTaken(BoardAccount& account, const Send& sent, const progress_protocol::Copy& copy);

  std::string base_;
  Policy policy_;
  std::minstd_rand random_;
  int failures_ = 0;
  bool afterForget_ = false;  // the row of failures began with a forgotten token
  std::string refusedName_;   // a name the board refused at registration: registered without it
};

}  // namespace vorlix::online
