#include "engine/platform/http_client.h"

// The web build's transport for the online game services. The page has no `fetch` transport
// yet: every request answers that the board cannot be reached, so the online services keep
// their outbox and their screens say so. A `fetch` one (emscripten_fetch from the services'
// worker) takes this file's place.
namespace engine {

namespace {

class NoHttpClient final : public HttpClient {
 public:
  HttpAnswer Send(const HttpRequest&) override {
    return {0, {}, "this build has no transport to the board", 0};
  }
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() {
  return std::make_unique<NoHttpClient>();
}

}  // namespace engine
