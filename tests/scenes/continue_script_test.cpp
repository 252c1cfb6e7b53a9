// The input script tests/scripts/continue_after_game_over.input, played on the game scene as
// a headless run plays it (house ads on, the run's seed): from the lost last life through the
// game over's interstitial, the video watched and closed, the reward panel's continue, and
// back to firing pins with two lives.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/ui_locator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_script.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/application.h"
#include "play/game_manager.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

using ContinueScriptTest = GameFixture;

TEST_F(ContinueScriptTest, TheScriptPlaysFromGameOverBackIntoTheLevel) {
  std::ifstream file(std::string(VORLIX_TESTS_DIR) + "/scripts/continue_after_game_over.input");
  ASSERT_TRUE(file) << "the script is missing";
  std::stringstream text;
  text << file.rdbuf();
  auto events = engine::ParseInputScript(text.str());
  ASSERT_TRUE(events) << events.failure().ToString();

  // As `vorlix --headless --input SCRIPT` runs it: ads on, seed 1, a first run's keys.
  ads().settings().fill = engine::AdFill::On;
  engine.random().Seed(1);
  prefs().SetInt(keys::kLife, 3);
  prefs().SetInt(keys::kVideoCount, 0);
  prefs().SetInt(keys::kBackMain, 0);
  engine.AddSystem(std::make_unique<engine::InputScriptPlayer>(*events, engine::LocateUIObject));
  engine::Log::Capture log;
  LoadGame();

  bool gameOver = false, video = false, reward = false;
  int shotsWithTwoLives = 0;
  std::size_t waiting = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        auto& gm = game();
        gameOver =
            gameOver || (FindAny("gameOver")->activeSelf() && prefs().GetInt(keys::kLife) == 0);
        if (auto* card = ads().showing())
          video = video || dynamic_cast<engine::RewardedVideoAd*>(card) != nullptr;
        reward = reward || FindAny("rewardedScreen")->activeSelf();
        const std::size_t now = gm.waitingDots().size();
        if (reward && now + 1 == waiting && !gm.isGameOver && prefs().GetInt(keys::kLife) == 2)
          ++shotsWithTwoLives;
        if (!gm.isGameOver) waiting = now;
        return engine.app().quitRequested();
      },
      60 * 30))
      << "the script never quit";

  EXPECT_TRUE(gameOver) << "no game over";
  EXPECT_TRUE(log.Contains("Interstitial ad did close.")) << "the game over's interstitial";
  EXPECT_TRUE(video) << "no video shown";
  EXPECT_TRUE(log.Contains("Rewarded video ad not validated, or no response from server"))
      << "the video was not watched to its end";
  EXPECT_TRUE(log.Contains("Rewarded video ad did close."));
  EXPECT_TRUE(reward) << "no reward panel";
  EXPECT_FALSE(FindAny("gameOver")->activeSelf());
  EXPECT_GE(shotsWithTwoLives, 1) << "no pin fired after the continue";
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), 0);
  EXPECT_EQ(prefs().GetInt(keys::AchievementKey(10)), 1);
}

}  // namespace
}  // namespace vorlix_test
