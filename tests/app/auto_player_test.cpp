// The bot plays on through what the ads add: interstitials closed once they can be, and at
// game over the rewarded continue, as a player would take it.

#include <gtest/gtest.h>

#include "app/auto_player.h"
#include "engine/platform/ad_network.h"
#include "engine/prefs/pref_store.h"
#include "play/game_manager.h"
#include "save/pref_keys.h"
#include "support/cli_run.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

class AutoPlayerAdsTest : public GameFixture {
 protected:
  AutoPlayerAdsTest() {
    auto& s = ads().settings();
    s.fill = engine::AdFill::On;
    s.videoLength = 2.0;
  }
  vorlix::AutoPlayer& AddBot() { return engine.AddSystem(std::make_unique<vorlix::AutoPlayer>()); }
  bool Shown(const char* name) {
    auto* o = FindAny(name);
    return o && o->activeInHierarchy();
  }
};

// Lost on the last life: the bot closes the game over's interstitial, watches the video to its
// end, closes it, takes the continue, and fires pins again with two lives.
TEST_F(AutoPlayerAdsTest, AtGameOverTheBotTakesTheRewardedContinue) {
  prefs().SetInt(keys::kLevelPlayed, 10);
  prefs().SetInt(keys::kLife, 1);
  StartPlaying();
  ASSERT_TRUE(ShootIntoRimPin());
  ASSERT_TRUE(StepUntil([&] { return Shown("gameOver"); }, 30));
  vorlix::AutoPlayer& bot = AddBot();
  ASSERT_TRUE(StepUntil([&] { return !Shown("gameOver"); }, 60 * 30)) << "no continue taken";
  EXPECT_EQ(bot.stats().adsClosed, 2) << "the interstitial, then the video";
  EXPECT_EQ(bot.stats().continues, 1);
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  EXPECT_EQ(prefs().GetInt(keys::AchievementKey(10)), 1);
  ASSERT_TRUE(StepUntil([&] { return bot.stats().shots > 0; }, 60 * 20)) << "no pin fired";
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
}

// The third completed level brings an interstitial; the bot closes it and the next level plays.
TEST_F(AutoPlayerAdsTest, TheBotClosesTheInterstitialAndPlaysOn) {
  prefs().SetInt(keys::kVideoCount, 2);
  prefs().SetInt(keys::kLife, 3);
  LoadGame();
  vorlix::AutoPlayer& bot = AddBot();
  ASSERT_TRUE(StepUntil([&] { return ads().showing() != nullptr; }, 60 * 60)) << "no interstitial";
  EXPECT_EQ(prefs().GetInt(keys::kVideoCount), 0);
  ASSERT_TRUE(StepUntil([&] { return ads().showing() == nullptr; }, 60 * 10));
  EXPECT_EQ(bot.stats().adsClosed, 1);
  const int shots = bot.stats().shots;
  ASSERT_TRUE(StepUntil([&] { return bot.stats().shots > shots; }, 60 * 20)) << "no pin fired";
  EXPECT_EQ(game().currentLevel() ? prefs().GetInt(keys::kLevelPlayed) : 0, 2);
  EXPECT_TRUE(outcomes.failStart.empty());
}

// `vorlix --autoplay` from the first scene: through the splash, a name typed when the name
// entry asks, play in the menu and on the intro, and levels played.
TEST(AutoPlayerFirstSceneTest, TheBotPlaysFromTheSplash) {
  TempFolder dir;
  const std::string prefs = (dir.path() / "prefs.json").string();
  const CliResult r = Cli({"--headless", "--autoplay", "--seconds", "30", "--prefs", prefs});
  ASSERT_EQ(r.status, 0) << r.err;
  const engine::PrefStore store{std::filesystem::path(prefs)};
  EXPECT_EQ(store.GetString(keys::kPlayerName), "BOT");
  EXPECT_GE(store.GetInt(keys::kLevel), 3) << r.err;
}

}  // namespace
}  // namespace vorlix_test
