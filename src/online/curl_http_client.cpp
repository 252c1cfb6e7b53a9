#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "online/http_client.h"

// The desktop's transport for the board client: one libcurl easy handle, reused so that the
// connection to the board stays open between requests, driven through a multi handle so that
// the caller can end a transfer under way (the end of the services' drain).
namespace vorlix::online {

namespace {

// The longest answer taken; the board's answers are a few kilobytes.
constexpr std::size_t kMaxAnswerBytes = 1 << 20;
constexpr long kConnectTimeoutMs = 3000;
constexpr long kTransferTimeoutMs = 5000;
// How often a transfer looks at its cancel flag.
constexpr int kCancelLookMs = 20;
// The longest Retry-After read: a day (the sender caps it lower still).
constexpr int kRetryAfterMost = 86400;

struct Received {
  std::string body;
  int retryAfter = 0;
  bool tooLong = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& r = *static_cast<Received*>(user);
  const std::size_t n = size * count;
  if (r.body.size() + n > kMaxAnswerBytes) {
    r.tooLong = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  r.body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& r = *static_cast<Received*>(user);
  const std::string_view line(data, size * count);
  constexpr std::string_view kName = "retry-after:";
  if (line.size() > kName.size()) {
    bool same = true;  // header names ignore case; the name's characters all have bit 5 set
    for (std::size_t i = 0; i < kName.size() && same; ++i) same = (line[i] | 0x20) == kName[i];
    if (same) {
      // Seconds only (an HTTP date is no number: none), saturated rather than overflowed.
      std::string_view value = line.substr(kName.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
      int seconds = 0;
      std::size_t i = 0;
      for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        seconds = std::min(kRetryAfterMost, seconds * 10 + (value[i] - '0'));
      r.retryAfter = i > 0 ? seconds : 0;
    }
  }
  return size * count;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
  }
  ~CurlHttpClient() override {
    if (curl_) curl_easy_cleanup(curl_);
    if (multi_) curl_multi_cleanup(multi_);
  }
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpAnswer Send(const HttpRequest& request, const std::atomic<bool>& cancel) override {
    HttpAnswer answer;
    if (!curl_ || !multi_) {
      answer.error = "libcurl could not be started";
      return answer;
    }
    // What goes into a header line is printable text without spaces (board_protocol.h checks
    // it before): a line break would put headers of someone else's into the request.
    auto headerSafe = [](const std::string& v) {
      return std::all_of(v.begin(), v.end(), [](char ch) { return ch > 0x20 && ch < 0x7f; });
    };
    if (!headerSafe(request.bearer) || !headerSafe(request.idempotencyKey)) {
      answer.error = "a header value is not printable text";
      return answer;
    }
    CURL* c = curl_;
    Received received;
    SetTransfer(c, request, received);
    // The header line with the token lives in `auth` only; it is wiped before it goes.
    std::string auth;
    curl_slist* headers = SetHeadersAndBody(c, request, auth);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = Perform(c, cancel);
    curl_slist_free_all(headers);
    auth.assign(auth.size(), '\0');
    if (code != CURLE_OK) {
      answer.error = received.tooLong ? "the answer is too long"
                     : code == CURLE_ABORTED_BY_CALLBACK
                         ? "ended unanswered: the time for sending is over"
                         : curl_easy_strerror(code);
      return answer;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    answer.body = std::move(received.body);
    answer.retryAfter = received.retryAfter;
    return answer;
  }

 private:
  // The request's address and method, the schemes and limits of every transfer, and where
  // the answer goes.
  static void SetTransfer(CURL* c, const HttpRequest& request, Received& received) {
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Only the board's own schemes, here and after any redirect (none is followed).
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "vorlix");
  }

  // The request's headers (its token's line kept in `auth`, which must outlive the transfer)
  // and body; the list is the caller's to free after the transfer.
  static curl_slist* SetHeadersAndBody(CURL* c, const HttpRequest& request, std::string& auth) {
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    if (!request.bearer.empty()) {
      auth = "Authorization: Bearer " + request.bearer;
      headers = curl_slist_append(headers, auth.c_str());
    }
    if (!request.idempotencyKey.empty()) {
      const std::string key = "Idempotency-Key: " + request.idempotencyKey;
      headers = curl_slist_append(headers, key.c_str());
    }
    if (!request.body.empty()) {
      headers = curl_slist_append(headers, "Content-Type: application/json");
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    } else if (request.method != "GET") {
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
    }
    return headers;
  }

  // The transfer of `c` to its end, or until `cancel` (CURLE_ABORTED_BY_CALLBACK).
  CURLcode Perform(CURL* c, const std::atomic<bool>& cancel) {
    if (curl_multi_add_handle(multi_, c) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int running = 1;
    while (true) {
      if (curl_multi_perform(multi_, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left))
          if (m->msg == CURLMSG_DONE && m->easy_handle == c) result = m->data.result;
        break;
      }
      if (cancel.load()) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      curl_multi_poll(multi_, nullptr, 0, kCancelLookMs, nullptr);
    }
    curl_multi_remove_handle(multi_, c);
    return result;
  }

  CURL* curl_ = nullptr;
  CURLM* multi_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() {
  return std::make_unique<CurlHttpClient>();
}

}  // namespace vorlix::online
