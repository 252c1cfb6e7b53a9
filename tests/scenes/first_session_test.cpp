// A first session as a player would have it, run by the command line from an empty store with
// the input script tests/scripts/first_session.input: splash, name entry, menu, a level won,
// the last life lost, back to the menu from the game-over panel, and play again with one life.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "engine/core/log.h"
#include "scenes/scene_list.h"
#include "support/temp_folder.h"

namespace vorlix_test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunVorlix(std::vector<std::string> args) {
  args.insert(args.begin(), "vorlix");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int status = vorlix::RunCli(static_cast<int>(argv.size()), argv.data());
  engine::Log::SetTracing(false);
  return status;
}

TEST(FirstSession, FromTheSplashToASecondGameWithOneLife) {
  engine::Log::Capture quiet;
  TempFolder dir;
  const fs::path script = fs::path(VORLIX_TESTS_DIR) / "scripts" / "first_session.input";
  ASSERT_TRUE(fs::exists(script)) << script;
  const fs::path prefs = dir.path() / "prefs.json";
  const fs::path log = dir.path() / "log.txt";
  ASSERT_EQ(RunVorlix({"--headless", "--input", script.string(), "--prefs", prefs.string(),
                       "--trace", "--log", log.string(), "--cache", dir.path().string()}),
            0);

  // What the session did, in the order it did it.
  const std::string text = Read(log);
  std::vector<std::string> steps = {
      "scene Splash loaded",
      "scene MainMenu loaded",             // the name entry is up: no name yet
      "routine waitForNextBtn started",    // the name is confirmed
      "scene MainMenu loaded",             // the menu again, with the name
      "Update Score Success",              // its visit reports the level count
      "servicesLeaderboardScreen: opens",  // the leaderboard
      "adInterstitialScreen: opens",       // the menu's interstitial, 2 s after it opened
      "routine waitForPlayClick started",
      "scene GamePlay loaded",
      "event GameManager.OnSuccessStart raised",  // level 1 won
      "routine waitForMainMenu started",          // from the game-over panel
      "scene MainMenu loaded",
      "routine waitForPlayClick started",
      "scene GamePlay loaded",
  };
  std::size_t at = 0;
  for (const std::string& step : steps) {
    const std::size_t found = text.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << step;
    at = found + step.size();
  }
  // Between the first game's start and the way back: three lives lost, and the game over's
  // interstitial; after it, the second game is not played.
  const std::size_t game = text.find("scene GamePlay loaded");
  const std::size_t back = text.find("routine waitForMainMenu started");
  const std::string first = text.substr(game, back - game);
  auto count = [](const std::string& in, const std::string& what) {
    int n = 0;
    for (std::size_t p = in.find(what); p != std::string::npos; p = in.find(what, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(first, "event GameManager.OnFailStart raised"), 3);
  EXPECT_EQ(count(first, "adInterstitialScreen: opens"), 1);
  EXPECT_EQ(count(text.substr(back), "event GameManager.OnFailStart raised"), 0);

  // What it left in the store: the one-life rule applied on the way back in.
  const nlohmann::json values = nlohmann::json::parse(Read(prefs))["values"];
  EXPECT_EQ(values["Life"], 1);
  EXPECT_EQ(values["FromGamePlay"], 0);
  EXPECT_EQ(values["backMain"], 1);
  EXPECT_EQ(values["PlayerName"], "ZOÉ");
  EXPECT_EQ(values["IsFirstTime"], 1);
  EXPECT_EQ(values["LEVEL"], 2);
  EXPECT_EQ(values["Achievement1"], 1);
}

TEST(FirstSession, AGameStartedDirectlyOnAnEmptyStoreHasNoLives) {
  // Only the splash makes the first run's keys; the game scene started by name does not.
  engine::Log::Capture quiet;
  TempFolder dir;
  const fs::path prefs = dir.path() / "prefs.json";
  ASSERT_EQ(RunVorlix({"--headless", "--scene", "GamePlay", "--seconds", "1", "--ads", "off",
                       "--prefs", prefs.string(), "--cache", dir.path().string()}),
            0);
  const nlohmann::json values = nlohmann::json::parse(Read(prefs))["values"];
  EXPECT_EQ(values["LEVEL"], 1);
  EXPECT_FALSE(values.contains("Life")) << values.dump();
  EXPECT_FALSE(values.contains("videoCount"));
  EXPECT_FALSE(values.contains("backMain"));
}

TEST(FirstSession, APlainRunOpensTheSplash) {
  engine::Engine engine;
  vorlix::RegisterScenes(engine);
  EXPECT_EQ(vorlix::FirstScene(engine), "Splash");
  for (const char* scene : {"Splash", "MainMenu", "GamePlay"}) EXPECT_TRUE(engine.HasScene(scene));
}

}  // namespace
}  // namespace vorlix_test
