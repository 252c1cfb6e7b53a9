// The game's session: one per engine, holding its events, the level in play and the intro's
// state, so that engines playing at the same time share nothing of the game.

#include "base/game_session.h"

#include <vector>

#include <gtest/gtest.h>

#include "audio/music_player.h"
#include "engine/core/delegate.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"
#include "support/engine_fixture.h"

namespace Quorvel::ABC {
namespace {

namespace keys = PrefKeys;

struct Heard {
  int fails = 0;
  std::vector<int> built;
  std::vector<int> levelInTheRaise;
  GameSession* session = nullptr;
  void OnFail() { ++fails; }
  void OnBuild(int level) {
    built.push_back(level);
    levelInTheRaise.push_back(session ? session->level() : -1);
  }
};

using GameSessionTest = vorlix_test::EngineFixture;

TEST_F(GameSessionTest, EachEngineHasItsOwnSessionAndHearsOnlyItsOwnEvents) {
  engine::Engine other;
  GameSession& mine = GameSession::Of(engine);
  EXPECT_EQ(&GameSession::Of(engine), &mine);
  GameSession& theirs = GameSession::Of(other);
  ASSERT_NE(&theirs, &mine);

  Heard heard;
  mine.OnFailStart.Subscribe(engine::Bind<&Heard::OnFail>(&heard));
  theirs.FailStarted();
  EXPECT_EQ(heard.fails, 0);
  EXPECT_EQ(theirs.attempt(), GameSession::Attempt::Lost);
  EXPECT_EQ(mine.attempt(), GameSession::Attempt::None);
  mine.FailStarted();
  EXPECT_EQ(heard.fails, 1);
  mine.OnFailStart.Unsubscribe(engine::Bind<&Heard::OnFail>(&heard));
}

// Starting a level: the session holds it before the build is raised, and the store gets the
// keys it always had ("LEVEL" only ever raised); showing a level changes the number alone.
TEST_F(GameSessionTest, PlayLevelHoldsTheLevelWritesItsKeysAndRaisesTheBuild) {
  GameSession& session = GameSession::Of(engine);
  EXPECT_EQ(session.level(), 0);
  prefs().SetInt(keys::kLevel, 9);
  Heard heard;
  heard.session = &session;
  session.CreateGame.Subscribe(engine::Bind<&Heard::OnBuild>(&heard));

  session.PlayLevel(7);
  EXPECT_EQ(session.level(), 7);
  EXPECT_EQ(heard.built, std::vector<int>{7});
  EXPECT_EQ(heard.levelInTheRaise, std::vector<int>{7});
  EXPECT_EQ(prefs().GetInt(keys::kLevelCount), 7);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 7);
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 9);

  session.ShowLevel(12);
  EXPECT_EQ(session.level(), 12);
  EXPECT_EQ(prefs().GetInt(keys::kLevelCount), 12);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 7);
  EXPECT_EQ(heard.built.size(), 1u);
  session.CreateGame.Unsubscribe(engine::Bind<&Heard::OnBuild>(&heard));
}

// Taps are for play only once an intro was made and is hidden: before any, while it shows, and
// once it is destroyed, the intro counts as showing.
TEST_F(GameSessionTest, TheIntroShowsUntilItsObjectIsHidden) {
  GameSession& session = GameSession::Of(engine);
  EXPECT_TRUE(session.introShowing());
  engine::SceneObject& intro = engine.CreateObject("IntroMenuGO");
  session.IntroMade(intro);
  EXPECT_TRUE(session.introShowing());
  intro.SetActive(false);
  EXPECT_FALSE(session.introShowing());
  engine.Destroy(intro);
  Step();
  EXPECT_TRUE(session.introShowing());
}

// Each engine keeps its own music: the first MusicPlayer of an engine is kept, whatever
// another engine keeps; the second of the same engine removes its object.
TEST_F(GameSessionTest, EachEngineKeepsItsOwnMusic) {
  engine::Engine other;
  engine::Ref<engine::SceneObject> theirs = &other.CreateObject("Music");
  theirs->AddComponent<MusicPlayer>();
  engine::Ref<engine::SceneObject> mine = &engine.CreateObject("Music");
  mine->AddComponent<MusicPlayer>();
  engine::Ref<engine::SceneObject> second = &engine.CreateObject("Music");
  second->AddComponent<MusicPlayer>();
  Step();
  other.Frame(kFrame);
  EXPECT_TRUE(theirs);
  EXPECT_TRUE(mine);
  EXPECT_TRUE(mine->keptAcrossLoads());
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace Quorvel::ABC
