#pragma once

#include <memory>
#include <string>

namespace engine {

/// One HTTP request of the online game services: JSON in, JSON out.
struct HttpRequest {
  std::string method;  // "GET", "POST", "PUT"
  std::string url;     // absolute, http or https
  /// A bearer token for the Authorization header; empty: none. A secret: never logged.
  std::string bearer;
  /// A JSON body; empty: none (and no Content-Type).
  std::string body;
};

/// What came back. `status` 0: no answer at all (no connection, a timeout, a broken
/// transfer), with the reason in `error`.
struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string error;
  /// Seconds from a Retry-After header; 0 when none was given.
  int retryAfter = 0;
};

/// The transport of the online game services: one request, one answer, blocking. Called from
/// the services' worker thread only, one request at a time, so an implementation needs no lock
/// of its own; it must give up by itself (a few seconds to connect, a bounded transfer) so that
/// the worker can stop. The desktop's is libcurl (curl_http_client.cpp); a browser build gives
/// its own from `fetch` in one file beside it.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpAnswer Send(const HttpRequest& request) = 0;
};

/// The platform's transport.
std::unique_ptr<HttpClient> MakeHttpClient();

}  // namespace engine
