#include <emscripten.h>

#include <map>
#include <string>

#include "online/http_client.h"

// The web build's transport for the online game services: the browser's `fetch`, started in
// a frame and read back in a later one (the page has no threads to block).
//
// The page's script keeps each request in a table (Module.vorlixHttp) under a number, with
// the number of the client that started it, and holds nothing of the game's memory: it never
// calls into the game, which takes an answer only when it polls, by number. A client that
// ends aborts its requests and takes them out of the table, so an answer that comes after it
// (a page leaving, the services ended) finds no entry and goes nowhere.
//
// The token travels in the Authorization header only; the table keeps no request, only its
// answer. A network failure, a refusal of this page's origin by the board (CORS: the browser
// does not say which of the two it was), a timeout, an answer over 1 MB and a redirect (not
// followed, as on the desktop) are all status 0 with the reason.
namespace vorlix::online {

namespace {

// The whole request, connection and answer (the desktop's transfer limit).
constexpr int kTimeoutMs = 5000;
// The longest answer taken; the board's answers are a few kilobytes.
constexpr int kMaxAnswerBytes = 1 << 20;

// The body and the reason of an answer, by their part number in the script's table.
constexpr int kBodyPart = 0;
constexpr int kErrorPart = 1;

// clang-format off
// The code below is one line once the compiler has read it: every statement ends with `;`.
EM_JS(int, BoardFetchStart, (int client, const char* method, const char* url, const char* bearer,
                        const char* key, const char* body, int timeoutMs, int maxBytes), {
  const http = Module.vorlixHttp || (Module.vorlixHttp = {next: 1, answered: 0, requests: new Map()});
  const id = http.next++;
  const abort = new AbortController();
  const entry = {client: client, done: 0, status: 0, parts: [new Uint8Array(0), new Uint8Array(0)],
                 retryAfter: 0, abort: abort};
  http.requests.set(id, entry);
  const init = {method: UTF8ToString(method), headers: {"Accept": "application/json"},
                signal: abort.signal, cache: "no-store", credentials: "omit", redirect: "manual",
                referrerPolicy: "no-referrer"};
  const token = UTF8ToString(bearer);
  if (token) init.headers["Authorization"] = "Bearer " + token;
  const idempotencyKey = UTF8ToString(key);
  if (idempotencyKey) init.headers["Idempotency-Key"] = idempotencyKey;
  const text = UTF8ToString(body);
  if (text) {
    init.headers["Content-Type"] = "application/json";
    init.body = text;
  }
  const target = UTF8ToString(url);
  let why = "";
  const timer = setTimeout(function() {
    why = "no answer within " + timeoutMs / 1000 + " s";
    abort.abort();
  }, timeoutMs);
  const finish = function(status, bytes, error, retryAfter) {
    clearTimeout(timer);
    if (http.requests.get(id) !== entry) return;
    entry.status = status;
    entry.parts = [bytes, new TextEncoder().encode(error)];
    entry.retryAfter = retryAfter;
    entry.done = ++http.answered;
  };
  const readAll = function(reader, parts, size) {
    return reader.read().then(function(part) {
      if (part.done) return {parts: parts, size: size};
      size += part.value.length;
      if (size > maxBytes) {
        why = "the answer is too long";
        abort.abort();
        throw new Error(why);
      }
      parts.push(part.value);
      return readAll(reader, parts, size);
    });
  };
  fetch(target, init).then(function(response) {
    if (response.type === "opaqueredirect") {
      finish(0, new Uint8Array(0), "the board answered with a redirect, which is not followed", 0);
      return null;
    }
    const after = parseInt(response.headers.get("Retry-After") || "", 10);
    const read = response.body ? readAll(response.body.getReader(), [], 0)
                               : Promise.resolve({parts: [], size: 0});
    return read.then(function(all) {
      const bytes = new Uint8Array(all.size);
      let at = 0;
      for (let i = 0; i < all.parts.length; i++) {
        bytes.set(all.parts[i], at);
        at += all.parts[i].length;
      }
      finish(response.status, bytes, "", after > 0 ? Math.min(after, 86400) : 0);
    });
  }).catch(function(err) {
    finish(0, new Uint8Array(0), why || "the board cannot be reached, or it does not take requests " +
           "from this page's origin (" + (err && err.message ? err.message : String(err)) + ")", 0);
  });
  return id;
});

// The number of the client's request answered first of those not yet taken; 0: none.
EM_JS(int, BoardFetchNextAnswered, (int client), {
  const http = Module.vorlixHttp;
  if (!http) return 0;
  let first = 0;
  let firstDone = 0;
  http.requests.forEach(function(entry, id) {
    if (entry.client === client && entry.done && (!first || entry.done < firstDone)) {
      first = id;
      firstDone = entry.done;
    }
  });
  return first;
});

// An answered request's status (0) or Retry-After seconds (1).
EM_JS(int, BoardFetchNumber, (int id, int which), {
  const entry = Module.vorlixHttp.requests.get(id);
  return entry ? (which === 0 ? entry.status : entry.retryAfter) : 0;
});

// The length of an answered request's part (the body, or the reason of a failure)...
EM_JS(int, BoardFetchPartSize, (int id, int part), {
  const entry = Module.vorlixHttp.requests.get(id);
  return entry ? entry.parts[part].length : 0;
});

// ...and its bytes, copied to `into` (room for BoardFetchPartSize bytes).
EM_JS(void, BoardFetchCopyPart, (int id, int part, char* into), {
  const entry = Module.vorlixHttp.requests.get(id);
  if (entry) HEAPU8.set(entry.parts[part], into);
});

EM_JS(void, BoardFetchForget, (int id), {
  if (Module.vorlixHttp) Module.vorlixHttp.requests.delete(id);
});

// Every request of the client, aborted and forgotten.
EM_JS(void, BoardFetchDropClient, (int client), {
  const http = Module.vorlixHttp;
  if (!http) return;
  http.requests.forEach(function(entry, id) {
    if (entry.client !== client) return;
    entry.abort.abort();
    http.requests.delete(id);
  });
});
// clang-format on

std::string Part(int id, int part) {
  std::string bytes(static_cast<std::size_t>(BoardFetchPartSize(id, part)), '\0');
  if (!bytes.empty()) BoardFetchCopyPart(id, part, bytes.data());
  return bytes;
}

class FetchHttpClient final : public AsyncHttpClient {
 public:
  FetchHttpClient() : number_(++lastNumber_) {}
  ~FetchHttpClient() override { BoardFetchDropClient(number_); }
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  void Start(const HttpRequest& request, Answered answered) override {
    const int id = BoardFetchStart(number_, request.method.c_str(), request.url.c_str(),
                                   request.bearer.c_str(), request.idempotencyKey.c_str(),
                                   request.body.c_str(), kTimeoutMs, kMaxAnswerBytes);
    waiting_.emplace(id, std::move(answered));
  }

  void Poll() override {
    // A callback may start a request: it is not answered before this loop ends, since the
    // script's answers come between the browser's tasks, and this runs inside one.
    while (const int id = BoardFetchNextAnswered(number_)) {
      HttpAnswer answer;
      answer.status = BoardFetchNumber(id, 0);
      answer.retryAfter = BoardFetchNumber(id, 1);
      answer.body = Part(id, kBodyPart);
      answer.error = Part(id, kErrorPart);
      BoardFetchForget(id);
      const auto it = waiting_.find(id);
      if (it == waiting_.end()) continue;
      Answered answered = std::move(it->second);
      waiting_.erase(it);
      answered(answer);
    }
  }

 private:
  // Client numbers are never reused, so that no request of one is taken for another's.
  static inline int lastNumber_ = 0;
  const int number_;
  std::map<int, Answered> waiting_;
};

}  // namespace

std::unique_ptr<AsyncHttpClient> MakeAsyncHttpClient() {
  return std::make_unique<FetchHttpClient>();
}

}  // namespace vorlix::online
