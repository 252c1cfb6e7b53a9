// The intro screen of the real game scene: play, the sound switch and the settings column.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/text.h"
#include "play/game_manager.h"
#include "play/level.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

using IntroScreenTest = GameFixture;

// Play builds the level last played one frame after the click, while the intro's transition
// still covers it; the transition's end (0.5 s slide, 0.2 s fade) deactivates the intro and
// leaves the circle active.
TEST_F(IntroScreenTest, PlayBuildsTheLevelOneFrameLaterWhileTheTransitionRuns) {
  prefs().SetInt(keys::kLevelPlayed, 12);
  LoadGame();
  ASSERT_EQ(prefs().GetInt(keys::kLevel), 1) << "written at the scene's start";
  WaitForIntro();
  auto& gm = game();
  engine::SceneObject* intro = engine.Find("IntroMenuGO");
  engine::SceneObject* circle = engine.Find("Circle");
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(circle, nullptr) << "the circle is active from the scene's start";

  Press("buttonPlayIntro");
  const double clicked = engine.time().time;
  EXPECT_EQ(gm.currentLevel(), nullptr) << "built in the click's own frame";
  EXPECT_TRUE(gm.isGameOver);

  Step();
  ASSERT_NE(gm.currentLevel(), nullptr) << "not built one frame after the click";
  EXPECT_EQ(gm.currentLevel()->levelNumber, 12);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_TRUE(gm.playerCanShoot);
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 12);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 12);
  EXPECT_TRUE(intro->activeSelf());
  EXPECT_TRUE(tweens().IsTweening(engine.Find("PanelHidder")->transform()))
      << "the hider's slide is part of the running transition";

  ASSERT_TRUE(StepUntil(
      [&] {
        EXPECT_TRUE(circle->activeSelf());
        return !intro->activeSelf();
      },
      120));
  const double took = engine.time().time - clicked;
  EXPECT_GE(took, 0.7 - kOneFrame);
  EXPECT_LE(took, 0.7 + 4 * kFrame) << "0.7 s plus a few frames";
  EXPECT_TRUE(circle->activeInHierarchy());
  EXPECT_EQ(intro->GetComponent<engine::CanvasGroup>()->alpha(), 0.f);
  EXPECT_EQ(gm.currentLevel()->levelNumber, 12) << "built once";
}

// The scene starts with the intro sorted over the game and a fresh store's level keys at 1.
TEST_F(IntroScreenTest, TheSceneOpensOnTheIntroWithLevelOne) {
  LoadGame();
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 1);
  EXPECT_EQ(prefs().GetInt(keys::kLevelPlayed), 1);
  engine::SceneObject* intro = engine.Find("IntroMenuGO");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->GetComponent<engine::Canvas>()->sortingOrder, 100);
  EXPECT_EQ(game().currentLevel(), nullptr) << "no level before play";
  // Earlier buttons of the column are drawn over later ones.
  engine::SceneObject& column = *FindAny("Buttons");
  ASSERT_EQ(column.childCount(), 2);
  EXPECT_EQ(column.GetChild(0).name(), "buttonSetting") << "the gear is drawn over the rest";
  for (int i = 0; i < column.childCount(); ++i)
    EXPECT_EQ(column.GetChild(i).GetComponent<engine::Canvas>()->sortingOrder, 2 - i);
  WaitForIntro();
  Press("buttonPlayIntro");
  Step();
  EXPECT_EQ(FindAny("m_levelText")->GetComponent<engine::Text>()->text(), "Level : 1 / 250");
  EXPECT_EQ(FindAny("lifeCount")->GetComponent<engine::Text>()->text(), "Life :  0 / 3");
}

// ---- Sound ----------------------------------------------------------------------------------

struct SoundCase {
  std::optional<int> before;  // nothing: no key
  bool startsOn;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << "SOUND_ON " << (c.before ? std::to_string(*c.before) : "absent")
      << (c.startsOn ? ": starts on" : ": starts off");
}

class SoundSwitchTest : public GameFixture, public ::testing::WithParamInterface<SoundCase> {
 protected:
  engine::AudioSource& music() { return *FindAny("Music")->GetComponent<engine::AudioSource>(); }
  engine::SceneObject& soundButton() { return *FindAny("buttonSoundIntro"); }
  // The sound-on image is child 1, the sound-off image child 2.
  void ExpectShows(bool on) {
    EXPECT_EQ(soundButton().GetChild(1).name(), "SoundOn");
    EXPECT_EQ(soundButton().GetChild(2).name(), "SoundOff");
    EXPECT_EQ(soundButton().GetChild(1).activeSelf(), on);
    EXPECT_EQ(soundButton().GetChild(2).activeSelf(), !on);
    EXPECT_EQ(music().isPlaying(), on);
  }
};

// The saved switch decides the music and the icon when the scene opens; each press turns both
// the other way and saves the new value.
TEST_P(SoundSwitchTest, EachPressTogglesMusicIconAndKey) {
  const SoundCase c = GetParam();
  if (c.before) prefs().SetInt(keys::kSoundOn, *c.before);
  LoadGame();
  Step();
  {
    SCOPED_TRACE("at the start");
    ExpectShows(c.startsOn);
    EXPECT_EQ(prefs().HasKey(keys::kSoundOn), c.before.has_value()) << "the start writes nothing";
  }
  WaitForIntro();
  OpenIntroSettings();  // the sound button lies folded under the gear
  bool on = c.startsOn;
  for (int press = 1; press <= 3; ++press) {
    Press("buttonSoundIntro");
    Step();
    on = !on;
    SCOPED_TRACE("after press " + std::to_string(press));
    ExpectShows(on);
    EXPECT_EQ(prefs().GetInt(keys::kSoundOn, -1), on ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(SavedSwitch, SoundSwitchTest,
                         ::testing::Values(SoundCase{std::nullopt, true}, SoundCase{1, true},
                                           SoundCase{0, false}),
                         [](const auto& info) {
                           const auto& before = info.param.before;
                           return "Saved" + (before ? std::to_string(*before) : "Absent");
                         });

// ---- Settings -------------------------------------------------------------------------------

using SettingsColumnTest = GameFixture;

// The first press opens the column (spacing -43 to 10 over 1 s) while the settings button
// turns a full +360 degrees; the second shuts it with a -360 turn. The button takes no click
// while its animation runs.
TEST_F(SettingsColumnTest, PressesOpenAndShutTheColumnWithAFullTurn) {
  LoadGame();
  auto* grid = FindAny("Buttons")->GetComponent<engine::GridLayoutGroup>();
  auto* button = FindAny("buttonSetting")->GetComponent<engine::Button>();
  engine::Transform& turn = button->transform();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->spacing.y, -43.f);
  WaitForIntro();

  struct Fold {
    float from, to, direction;
  };
  for (const Fold fold : {Fold{-43.f, 10.f, +1.f}, Fold{10.f, -43.f, -1.f}}) {
    SCOPED_TRACE("folding to " + std::to_string(fold.to));
    ASSERT_EQ(grid->spacing.y, fold.from);
    Press("buttonSetting");
    const double pressed = engine.time().time;
    EXPECT_FALSE(button->enabled());

    // A quarter of a second in: a good part of the way (OutQuad), turning the right way.
    StepSeconds(0.25);
    const float spacing = grid->spacing.y;
    EXPECT_GT((spacing - fold.from) * (fold.to - fold.from), 0.f) << spacing;
    EXPECT_GT((fold.to - spacing) * (fold.to - fold.from), 0.f) << spacing;
    // The turn is OutQuad too: 0.4375 of its full turn after a quarter of its second.
    const float angle = turn.angle();
    const float expected = 360.f * (1.f - 0.75f * 0.75f);
    const float signedAngle = fold.direction > 0 ? angle : 360.f - angle;
    EXPECT_NEAR(signedAngle, expected, 360.f * 2.f * static_cast<float>(kFrame));

    // A press during the animation does nothing.
    Press("buttonSetting");
    EXPECT_FALSE(button->enabled());

    ASSERT_TRUE(StepUntil([&] { return button->enabled(); }, 90));
    EXPECT_NEAR(engine.time().time - pressed, 1.0, kOneFrame);
    EXPECT_EQ(grid->spacing.y, fold.to);
    EXPECT_NEAR(std::min(turn.angle(), 360.f - turn.angle()), 0.f, 1e-3f);
    Step(10);
    EXPECT_EQ(grid->spacing.y, fold.to) << "a second animation ran";
  }
}

}  // namespace
}  // namespace vorlix_test
