// The game-services component: the identifiers, sign-in and its log, the achievement reports
// by number, the score submitted only while signed in, and the two screens.

#include "services/gpg_demo.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/services_catalogue.h"
#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"
#include "services/gpgs_ids.h"
#include "services/services_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

// Puts the component and its click sound into a bare engine. The constructor steps no frame, so
// each test starts signed out and decides what to change before the first update signs in. Results
// are read from three places: the captured log, the services' profile and the component's own
// leaderboard field.
class GPGDemoTest : public ServicesFixture {
 protected:
  GPGDemoTest() {
    // The scope lasts until the constructor ends, so both objects and the sound link between them
    // are made inside it.
    engine::Engine::BuildScope scene(engine);
    click = &engine.CreateObject("btnClickSound").AddComponent<engine::AudioSource>();
    click->set_clip(engine::AudioClips::Click());
    demo = &engine.CreateObject("GpAchieve").AddComponent<GPGDemo>();
    demo->sound = &click->object();
  }

  engine::LocalGameServices& services() { return *engine.GetSystem<engine::LocalGameServices>(); }
  // The rows of the level leaderboard, keyed by player name. It reads as empty as long as no score
  // has been accepted.
  const engine::ServicesProfile::Board& Board() {
    return services().profile().leaderboards()[std::string(GPGSIds::leaderboard_level)];
  }

  // As a member it is built after the base's engine but before the constructor body, so it is in
  // place when the component is created.
  engine::Log::Capture log;
  engine::AudioSource* click = nullptr;
  GPGDemo* demo = nullptr;
};

TEST_F(GPGDemoTest, IdentifiersAreTheConsolesOwn) {
  const engine::ServicesCatalogue& console = engine::ServicesCatalogue::Vorlix();
  EXPECT_EQ(GPGSIds::leaderboard_level, console.leaderboardId);
  // In the order of the marks "Achievement1" ... "Achievement10".
  const std::string_view byNumber[] = {
      GPGSIds::achievement_solid_start,
      GPGSIds::achievement_great,
      GPGSIds::achievement_awesome,
      GPGSIds::achievement_amazing,
      GPGSIds::achievement_the_best,
      GPGSIds::achievement_sharp,
      GPGSIds::achievement_you_are_the_champ,
      GPGSIds::achievement_acme,
      GPGSIds::achievement_extraordinary_talent,
      GPGSIds::achievement_earn_life,
  };
  ASSERT_EQ(console.achievements.size(), 10u);
  // Achievement number n is entry n - 1 of the catalogue, so order matters as much as content; the
  // message prints the number, i + 1.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(byNumber[i], console.achievements[static_cast<std::size_t>(i)].id) << i + 1;
    EXPECT_EQ(byNumber[i].size(), 18u);
  }
  EXPECT_EQ(GPGSIds::leaderboard_level.size(), 18u);
}

TEST_F(GPGDemoTest, FirstUpdateSignsInAndLogsTheResult) {
  Step(2);  // first update, then the answer in the next frame
  EXPECT_TRUE(log.Contains("game services: debug log on"));
  EXPECT_TRUE(log.Contains("active as the social service"));
  EXPECT_TRUE(log.Contains("Login Sucess"));
  EXPECT_TRUE(services().authenticated());
}

TEST_F(GPGDemoTest, AFailedSignInIsLoggedAndTheScreensStillOpen) {
  // Switched off before the first frame, so the sign-in made by the first update is the one that
  // fails.
  services().settings().enabled = false;
  Step(2);
  EXPECT_TRUE(log.Contains("Login failed"));
  demo->OnShowLeaderBoard();
  EXPECT_TRUE(click->isPlaying()) << "the click sound of the screen buttons";
  EXPECT_EQ(demo->leaderboard, GPGSIds::leaderboard_level);
  EXPECT_TRUE(services().screenShowing());
  // The first screen is closed so that the last check can only be met by the achievements screen.
  services().CloseScreen();
  demo->OnShowAchievement();
  EXPECT_TRUE(services().screenShowing());
}

TEST_F(GPGDemoTest, AchievementsAreReportedByNumberSignedInOrNot) {
  struct Case {
    int number;
    std::string_view id;
  } cases[] = {
      {1, GPGSIds::achievement_solid_start},
      {5, GPGSIds::achievement_the_best},
      {7, GPGSIds::achievement_you_are_the_champ},
      {10, GPGSIds::achievement_earn_life},
  };
  // No frame is stepped in this test, so every report below is made while signed out.
  ASSERT_FALSE(services().authenticated()) << "before the first update";
  for (const Case& c : cases) demo->UnlockAchievement(c.number);
  for (const Case& c : cases) {
    auto it = services().profile().achievements().find(std::string(c.id));
    ASSERT_NE(it, services().profile().achievements().end()) << c.number;
    EXPECT_EQ(it->second.percent, 100.0) << c.number;
  }
  // Four reports, four entries: no neighbouring number was unlocked by mistake.
  EXPECT_EQ(services().profile().achievements().size(), 4u);

  // Valid numbers run from 1 to 10; these lie just below, just above and below zero. Each leads to
  // an empty identifier, which the services refuse, so the count stays at 4.
  for (int outside : {0, 11, -3}) demo->UnlockAchievement(outside);
  EXPECT_EQ(services().profile().achievements().size(), 4u);
  EXPECT_TRUE(log.Contains("refused: the achievement identifier is empty"));
}

TEST_F(GPGDemoTest, TheLevelCountIsSubmittedOnlyWhileSignedIn) {
  engine.prefs().SetString(keys::kPlayerName, "ABC");
  engine.prefs().SetInt(keys::kLevelCount, 37);
  // Called before the first update. The frames that follow complete the sign-in and show that the
  // score is dropped, not kept for later.
  demo->OnAddScoreToLeaderBorad();
  Step(3);  // signs in meanwhile
  EXPECT_TRUE(Board().empty()) << "not signed in: nothing submitted";
  // This text begins both the success and the failure line, so its absence means that no
  // submission was even tried.
  EXPECT_FALSE(log.Contains("Update Score"));
  // The leaderboard field is set even when nothing is submitted.
  EXPECT_EQ(demo->leaderboard, GPGSIds::leaderboard_level);

  ASSERT_TRUE(services().authenticated());
  demo->OnAddScoreToLeaderBorad();
  Step();
  ASSERT_EQ(Board().size(), 1u);
  EXPECT_EQ(Board().begin()->second.score, 37);
  EXPECT_TRUE(log.Contains("Update Score Success"));

  // The player is not logged out here, so the call still reaches the services and their refusal is
  // logged, unlike the silent skip at the start.
  services().settings().enabled = false;  // the services now answer false
  demo->OnAddScoreToLeaderBorad();
  Step();
  EXPECT_TRUE(log.Contains("Update Score Fail"));
}

// "Player", the name of someone who has typed none, never gets a row; once a name is stored the
// signed-in player follows it, and the score goes under the new name.
TEST_F(GPGDemoTest, ThePlaceholderGetsNoRowAndTheSignInFollowsTheName) {
  // With a count of 0 and no name stored, a row accepted here would read "Player 0".
  engine.prefs().SetInt(keys::kLevelCount, 0);
  Step(3);  // signed in as the placeholder
  ASSERT_EQ(services().userName(), "Player");
  demo->OnAddScoreToLeaderBorad();
  Step();
  EXPECT_TRUE(Board().empty()) << "no row \"Player 0\"";
  // The player is signed in, so the attempt is made and refused, which leaves a failure line.
  EXPECT_TRUE(log.Contains("Update Score Fail"));

  engine.prefs().SetString(keys::kPlayerName, "ZOE");  // the name entry's Done
  engine.prefs().SetInt(keys::kLevelCount, 4);
  // Neither a restart nor a new sign-in is asked for: this one call and a frame are enough to move
  // the player to the stored name.
  demo->OnAddScoreToLeaderBorad();
  Step();
  EXPECT_EQ(services().userName(), "ZOE");
  // A single row also proves that the earlier attempt left nothing under the placeholder.
  ASSERT_EQ(Board().size(), 1u);
  EXPECT_EQ(Board().begin()->first, "ZOE");
  EXPECT_EQ(Board().begin()->second.score, 4);
}

TEST_F(GPGDemoTest, LogOutSignsThePlayerOut) {
  Step(2);
  ASSERT_TRUE(services().authenticated());
  demo->OnLogOut();
  // Checked without stepping a frame: logging out takes effect within the call.
  EXPECT_FALSE(services().authenticated());
}

}  // namespace
}  // namespace vorlix_test
