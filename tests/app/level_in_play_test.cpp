#include "app/level_in_play.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

using LevelInPlayTest = GameFixture;

// The screen is kept on while a level is played, and only then: not on the intro, not under
// a panel, not while the game's time stands (paused, or under a full-screen ad).
TEST_F(LevelInPlayTest, OnlyABareLevelWithItsTimeRunningIsInPlay) {
  LoadGame();
  WaitForIntro();
  EXPECT_FALSE(vorlix::LevelInPlay(engine)) << "the intro";
  Press("buttonPlayIntro");
  ASSERT_TRUE(StepUntil([&] {
    auto* intro = FindAny("IntroMenuGO");
    return intro && !intro->activeSelf();
  }));
  EXPECT_TRUE(vorlix::LevelInPlay(engine));
  engine.time().timeScale = 0.f;
  EXPECT_FALSE(vorlix::LevelInPlay(engine)) << "paused";
  engine.time().timeScale = 1.f;
  for (const char* panel : {"gameOver", "levelComplete", "exitMenu"}) {
    SCOPED_TRACE(panel);
    FindAny(panel)->SetActive(true);
    EXPECT_FALSE(vorlix::LevelInPlay(engine));
    FindAny(panel)->SetActive(false);
    EXPECT_TRUE(vorlix::LevelInPlay(engine));
  }
  engine.LoadScene("MainMenu");
  Step();
  EXPECT_FALSE(vorlix::LevelInPlay(engine)) << "the menu";
}

}  // namespace
}  // namespace vorlix_test
