// The bot plays on through what the ads add: interstitials closed once they can be, and at
// game over the rewarded continue, as a player would take it.

#include <gtest/gtest.h>

#include "app/auto_player.h"
#include "core/pref_keys.h"
#include "engine/platform/ad_network.h"
#include "play/game_manager.h"
#include "support/game_fixture.h"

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

}  // namespace
}  // namespace vorlix_test
