// The main menu against an online board: the first menu of a run reaches the board.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/engine_setup.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "online/online_game_services.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"
#include "support/temp_folder.h"

namespace vorlix_test {
namespace {

using nlohmann::json;
namespace keys = Quorvel::ABC::PrefKeys;

constexpr const char* kBoard = "http://board.test";

// What the board was sent, as "POST /v1/boards/level {"best":12}"; every report is taken.
struct Heard {
  std::mutex mutex;
  std::vector<std::string> requests;
  std::vector<std::string> copy() {
    std::lock_guard lock(mutex);
    return requests;
  }
};
Heard g_heard;

class ListeningClient final : public vorlix::online::HttpClient {
 public:
  vorlix::online::HttpAnswer Send(const vorlix::online::HttpRequest& r,
                                  const std::atomic<bool>&) override {
    const std::string route = r.url.substr(r.url.find("/v1"));
    {
      std::lock_guard lock(g_heard.mutex);
      g_heard.requests.push_back(r.method + " " + route + (r.body.empty() ? "" : " " + r.body));
    }
    if (route == "/v1/boards/level")
      return {
          200,
          json{{"best", json::parse(r.body)["best"]}, {"date", "2027-01-03T00:00:00Z"}, {"rank", 1}}
              .dump(),
          {},
          0};
    if (route == "/v1/players/me/achievements") {
      json all = json::array();
      const json body = json::parse(r.body);
      for (const auto& id : body["ids"]) all.push_back({{"id", id}, {"unlocked", true}});
      return {200, json{{"achievements", all}}.dump(), {}, 0};
    }
    return {404, R"({"error": "no such route"})", {}, 0};
  }
};

// The board client over the listening client, with a registration kept from an earlier run.
engine::GameServices* KeptRegistration(engine::Engine& engine, const engine::StandInOptions& o) {
  auto& services = engine.AddSystem(std::make_unique<vorlix::online::OnlineGameServices>(
      o.board, std::make_unique<ListeningClient>()));
  vorlix::online::BoardAccount kept;
  kept.id = "00000000000000000000000000000007";
  kept.token = "00000000000000000000000000000007.secret";
  kept.name = "ZOE";
  auto profile = engine::ServicesProfile::Parse(json{
      {"format", 1},
      {"achievements", json::object()},
      {"leaderboards", json::object()},
      {"online", {{o.board, kept.ToJson()}}}}.dump());
  services.SetProfile(std::move(*profile));
  services.Start();
  return &services;
}

// A player who opens the game with best 12 and an achievement earned, on a device registered
// before: the first menu's reports (made as it is enabled, before its own sign-in) go to the
// board, with no registration asked for.
TEST(MainMenuBoardTest, TheFirstMenuOfARunReportsTheBestAndTheMarksToTheBoard) {
  engine::Engine engine;
  engine.SetPrefs(engine::PrefStore());
  engine.prefs().SetString(keys::kPlayerName, "ZOE");
  engine.prefs().SetInt(keys::kLevelCount, 12);
  engine.prefs().SetInt("Achievement1", 1);
  TempFolder cache;
  engine::StandInOptions platform;
  platform.ads = engine::AdFill::Off;
  platform.cacheFolder = cache.path();
  platform.board = kBoard;
  platform.boardServices = KeptRegistration;
  vorlix::InstallEngineSystems(engine, /*headless=*/true, 540, 960, /*draw=*/false, platform);
  vorlix::RegisterScenes(engine);
  engine.LoadScene("MainMenu");

  auto heard = [](const std::string& what) {
    for (const std::string& r : g_heard.copy())
      if (r == what) return true;
    return false;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end &&
         !(heard(R"(POST /v1/boards/level {"best":12})") &&
           heard(R"(POST /v1/players/me/achievements {"ids":["vorlix.achieve.n01"]})"))) {
    engine.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(heard(R"(POST /v1/boards/level {"best":12})"))
      << ::testing::PrintToString(g_heard.copy());
  EXPECT_TRUE(heard(R"(POST /v1/players/me/achievements {"ids":["vorlix.achieve.n01"]})"));
  for (const std::string& r : g_heard.copy()) EXPECT_NE(r.rfind("POST /v1/players ", 0), 0u) << r;
  engine.Shutdown();
}

}  // namespace
}  // namespace vorlix_test
