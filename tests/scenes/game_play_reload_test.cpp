// Loading the game scene again: the music object kept from the first load stays the only one,
// and its music plays on across the load.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "audio/music_player.h"
#include "audio/sound_manager.h"
#include "engine/audio/audio_source.h"
#include "play/game_manager.h"
#include "play/level.h"
#include "save/pref_keys.h"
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
  const auto first = AliveNamed(engine, "Music");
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
    const auto now = AliveNamed(engine, "Music");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(kept);
    EXPECT_EQ(now[0], kept.get());
    EXPECT_NE(kept->GetComponent<MusicPlayer>(), nullptr);
    Step(5);
    EXPECT_EQ(AliveNamed(engine, "Music").size(), 1u);
  }
}

// One music plays on across loads: the kept object's source, whose position keeps rising
// through the reload. The new scene's sound manager and its canvas (the sound button) both
// work that same source.
TEST_F(GamePlayReloadTest, TheMusicPlaysOnAcrossAReload) {
  LoadGame();
  engine::SceneObject* keeper = FindAny("Music");
  ASSERT_NE(keeper, nullptr);
  engine::Ref<engine::AudioSource> music = keeper->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(music);
  StepSeconds(1.0);
  ASSERT_TRUE(music->isPlaying());
  double last = music->time();
  EXPECT_GT(last, 0.9);

  engine.LoadScene("GamePlay");
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    ASSERT_TRUE(music) << "the kept music ended with the scene";
    ASSERT_TRUE(music->isPlaying()) << "frame " << frame;
    EXPECT_GT(music->time(), last) << "the music went back at frame " << frame;
    last = music->time();
  }
  std::vector<engine::AudioSource*> sources;
  engine.FindAll(sources);
  int playing = 0;
  for (engine::AudioSource* s : sources)
    if (s->clip() == music->clip() && s->isPlaying()) ++playing;
  EXPECT_EQ(playing, 1) << "more than one music plays";
  auto* sounds = engine.FindFirst<Quorvel::ABC::SoundManager>();
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(sounds->music.get(), music.get());

  // The sound button of the new scene switches that music off and on again.
  WaitForIntro();
  OpenIntroSettings();
  Press("buttonSoundIntro");
  EXPECT_FALSE(music->isPlaying());
  Press("buttonSoundIntro");
  EXPECT_TRUE(music->isPlaying());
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
