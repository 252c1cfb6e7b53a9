// Loading the game scene again: the music object kept from the first load stays the only one.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "core/pref_keys.h"
#include "play/game_manager.h"
#include "play/level.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

using GamePlayReloadTest = GameFixture;

std::vector<engine::SceneObject*> AliveNamed(const engine::Engine& e, std::string_view name) {
  std::vector<engine::SceneObject*> found;
  for (const auto& o : e.objects())
    if (o->alive() && o->name() == name) found.push_back(o.get());
  return found;
}

// The second scene's MusicPlayer finds the first one alive and removes its own object; the
// first survives the load, as many times as the scene is loaded.
TEST_F(GamePlayReloadTest, ASecondMusicPlayerDestroysItselfAcrossAReload) {
  LoadGame();
  const auto first = AliveNamed(engine, "MusicKeeper");
  ASSERT_EQ(first.size(), 1u);
  engine::Ref<engine::SceneObject> kept = first[0];
  ASSERT_TRUE(kept->keptAcrossLoads());
  engine::Ref<engine::SceneObject> oldCanvas = engine.Find("Canvas");
  ASSERT_TRUE(oldCanvas);

  for (int load = 2; load <= 3; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    engine.LoadScene("GamePlay");
    Step();
    ASSERT_EQ(engine.sceneLoadCount(), load);
    EXPECT_FALSE(oldCanvas) << "the first scene's objects ended with it";
    const auto now = AliveNamed(engine, "MusicKeeper");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(kept);
    EXPECT_EQ(now[0], kept.get());
    EXPECT_NE(kept->GetComponent<MusicPlayer>(), nullptr);
    Step(5);
    EXPECT_EQ(AliveNamed(engine, "MusicKeeper").size(), 1u);
  }
}

// A reloaded scene is a whole game again: its intro opens and play builds the level.
TEST_F(GamePlayReloadTest, TheReloadedSceneStillPlays) {
  prefs().SetInt(keys::kLevelPlayed, 3);
  LoadGame();
  WaitForIntro();
  engine.LoadScene("GamePlay");
  Step();
  WaitForIntro();
  Press("buttonPlayIntro");
  Step();
  ASSERT_NE(game().currentLevel(), nullptr);
  EXPECT_EQ(game().currentLevel()->levelNumber, 3);
  EXPECT_EQ(RimPins().size(), 4u);
  EXPECT_EQ(game().waitingDots().size(), 5u);
}

}  // namespace
}  // namespace vorlix_test
