#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace vorlix::online {

/// One HTTP request of the online game services: JSON in, JSON out.
struct HttpRequest {
  std::string method;  // "GET", "POST", "PUT"
  std::string url;     // absolute, http or https
  /// A bearer token for the Authorization header; empty: none. A secret: never logged.
  std::string bearer;
  /// A JSON body; empty: none (and no Content-Type).
  std::string body;
  /// An Idempotency-Key header (a registration's, board_protocol.h); empty: none.
  std::string idempotencyKey;
};

/// What came back. `status` 0: no answer at all (no connection, a timeout, a broken
/// transfer, a browser's refusal of the board's origin), with the reason in `error`.
struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string error;
  /// Seconds from a Retry-After header; 0 when none was given.
  int retryAfter = 0;
};

/// The transports of the online game services, one per platform: the desktop's blocks on a
/// worker thread (libcurl, curl_http_client.cpp); the browser's has no thread to block and
/// answers later on the main thread (`fetch`, web_http_client.cpp). Either gives up by itself
/// (a few seconds to connect, a bounded transfer, an answer of at most 1 MB).
///
/// HttpClient: one request, one answer, blocking. Called from the services' worker thread
/// only, one request at a time, so an implementation needs no lock of its own. A transfer
/// ends, with no answer, within a few tens of milliseconds of `cancel` turning true (another
/// thread sets it: the end of the services' drain).
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpAnswer Send(const HttpRequest& request, const std::atomic<bool>& cancel) = 0;
};

/// AsyncHttpClient: a request is started now and answered from a later Poll, all on the main
/// thread. An answer is handed to the callback given with its request exactly once, from
/// Poll only, and never after the client is destroyed: a client that goes with requests
/// outstanding drops them (their answers, if any come, go nowhere), so a callback may hold
/// its owner's `this` when the owner owns the client.
class AsyncHttpClient {
 public:
  using Answered = std::function<void(const HttpAnswer&)>;
  virtual ~AsyncHttpClient() = default;
  virtual void Start(const HttpRequest& request, Answered answered) = 0;
  /// Hands over the answers that came since the last poll, in the order they came. A
  /// callback may start another request; its answer comes in a later poll.
  virtual void Poll() = 0;
};

/// The platform's transport: the desktop has the blocking one, the web build the other.
std::unique_ptr<HttpClient> MakeHttpClient();
std::unique_ptr<AsyncHttpClient> MakeAsyncHttpClient();

}  // namespace vorlix::online
