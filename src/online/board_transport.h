#pragma once

#include <memory>

#include "online/board_read.h"
#include "online/board_rules.h"
#include "online/board_sender.h"
#include "online/http_client.h"

namespace vorlix::online {

/// What a transport asks of the services it carries (online_game_services.h), each under the
/// services' own lock: the next task of their rules (board_rules.h), and the answers.
class BoardHost {
 public:
  virtual ~BoardHost() = default;
  virtual BoardRules::Task NextTask() = 0;
  virtual void Sent(const BoardSender::Send& sent, const HttpAnswer& answer) = 0;
  virtual void ReadDone(BoardRead& read) = 0;
};

/// How the requests of the rules reach the board: a thin loop over the platform's HTTP client
/// that asks the host what to do and hands back what came. It decides nothing itself.
class BoardTransport {
 public:
  virtual ~BoardTransport() = default;
  /// Sending begins; once.
  virtual void Start() = 0;
  /// There is something new to send (a report, a read, a sign-in).
  virtual void Wake() = 0;
  /// Every frame, on the main thread.
  virtual void Frame() {}
  /// The services end (the host has begun its rules' drain, up to `until`): returns once the
  /// transport is done, every transfer ended by `until` at the latest.
  virtual void Finish(BoardRules::TimePoint until) = 0;
};

/// The desktop's: a worker thread that blocks on each request (libcurl). It sends while the
/// drain lasts and ends a transfer still under way at the drain's end.
std::unique_ptr<BoardTransport> MakeWorkerTransport(BoardHost& host,
                                                    std::unique_ptr<HttpClient> client);
/// The page's: no thread; each frame starts the next request (`fetch`) and reads the answers
/// that came. A page that closes cannot wait: nothing is drained, and what is unsent (and a
/// report whose answer had not come: every report says "at least this", so one that arrives
/// twice changes nothing) stays in the profile for the next visit.
std::unique_ptr<BoardTransport> MakePumpTransport(BoardHost& host,
                                                  std::unique_ptr<AsyncHttpClient> client);

}  // namespace vorlix::online
