// The game scene's panels as drawn: each one covers the game with its card, and each of its
// buttons is on top where a press would land; a press there does what the operation of the
// button's name does. With VORLIX_PANEL_SHOTS set to a folder, the pictures are also written
// there, one PNG per panel.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/backend/ui_locator.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/rgb_image.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "play/game_manager.h"
#include "play/input_touch.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

struct PanelCase {
  const char* name;
  std::vector<const char*> buttons;
  std::vector<const char*> under;  // shown first, as the game shows them
  const char* via = nullptr;       // the button that shows the panel, if pressed for it
};

class GamePanelsTest : public GameFixture, public ::testing::WithParamInterface<PanelCase> {
 protected:
  GamePanelsTest() : GameFixture(/*draw=*/true) {}

  engine::RgbImage Picture() {
    auto picture = engine::CaptureFrame(engine);
    EXPECT_TRUE(picture) << picture.error();
    return picture ? *picture : engine::RgbImage{};
  }
};

// Paper white, the cards' colour.
constexpr glm::ivec3 kPaper{255, 255, 255};

TEST_P(GamePanelsTest, ThePanelCoversTheGameWithItsButtonsOnTop) {
  const PanelCase c = GetParam();
  StartPlaying();
  game().inputTouch->GetComponent<Quorvel::ABC::InputTouch>()->set_enabled(false);
  Step();
  const glm::ivec3 bare = Picture().at(20, 940);
  for (const char* u : c.under) FindAny(u)->SetActive(true);
  engine::SceneObject& panel = *FindAny(c.name);
  if (c.via) {
    StepSeconds(0.8);  // the panel under it fades in; its buttons take presses once seen
    Press(c.via);
    ASSERT_TRUE(StepUntil([&] { return panel.activeSelf(); }, 60));
  } else {
    panel.SetActive(true);
    Step();
  }
  // A panel that fades in as it opens is looked at once it has.
  if (auto* group = panel.GetComponent<engine::CanvasGroup>()) {
    tweens().Kill(*group, /*complete=*/true);
    Step();
  }
  const engine::RgbImage picture = Picture();
  if (const char* dir = std::getenv("VORLIX_PANEL_SHOTS")) {
    engine::Result<void> saved =
        engine::SavePng(picture, std::filesystem::path(dir) / (std::string(c.name) + ".png"));
    EXPECT_TRUE(saved.ok()) << saved.error();
  }

  // Every card covers the upper left of the middle of the screen, left of its content.
  EXPECT_EQ(picture.at(80, 340), kPaper);
  const glm::ivec3 shade = picture.at(20, 940);
  EXPECT_NE(shade, bare) << "the game under the panel is shaded";
  for (const char* b : c.buttons) {
    SCOPED_TRACE(b);
    auto at = engine::LocateUIObject(engine, b);
    ASSERT_TRUE(at) << "not on screen";
    // Below the label, the button's face in its own colour: nothing covers it.
    const glm::ivec3 face = picture.at(static_cast<int>(at->x), 960 - static_cast<int>(at->y) + 24);
    const glm::vec4 own = engine.Find(b)->GetComponent<engine::Image>()->color();
    const glm::ivec3 want = glm::ivec3(glm::vec3(own) * 255.f + 0.5f);
    EXPECT_LE(std::abs(face.x - want.x) + std::abs(face.y - want.y) + std::abs(face.z - want.z), 6)
        << "face (" << face.x << "," << face.y << "," << face.z << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, GamePanelsTest,
    ::testing::Values(
        PanelCase{"gameOver", {"onMainMenuClick", "onshareGameOverClick", "toGetLife"}, {}},
        PanelCase{
            "levelComplete", {"LevelCompleteonMainMenuClick", "LevelCompleteonShareClick"}, {}},
        PanelCase{"rewardedScreen", {"OnRewardedBtnClick"}, {"gameOver"}},
        PanelCase{"messageBox", {"OnmessageBoxClick"}, {"gameOver"}},
        PanelCase{"sharegameOver", {}, {"gameOver"}, "onshareGameOverClick"},
        PanelCase{"shareImage2", {}, {"levelComplete"}, "LevelCompleteonShareClick"},
        PanelCase{"exitMenu",
                  {"OnexitMenuYESClick", "OnexitMenuNOClick"},
                  {"gameOver", "sharegameOver"}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A button of a panel, the panels shown for it (the panel itself last), and what the player
/// sees once its operation has acted.
struct ButtonCase {
  const char* button;
  std::vector<const char*> shown;
  std::function<bool(engine::Engine&)> done;
};

class PanelButtonTest : public GameFixture, public ::testing::WithParamInterface<ButtonCase> {};

/// The panel `name` is shown (finding by name sees shown objects only).
bool Active(engine::Engine& e, const char* name) {
  return e.Find(name) != nullptr;
}

// A press where the button shows lands on it and does what its operation does: each button
// is bound to the operation of its name and to no other.
TEST_P(PanelButtonTest, APressDoesTheOperationOfItsName) {
  const ButtonCase& c = GetParam();
  StartPlaying();
  game().inputTouch->GetComponent<Quorvel::ABC::InputTouch>()->set_enabled(false);
  for (const char* name : c.shown) FindAny(name)->SetActive(true);
  StepSeconds(0.8);  // a panel that fades in takes presses once it is seen
  // A share card opens the share sheet over everything; the player closes it first.
  if (auto* sheet = engine.GetSystem<engine::ShareSheet>()) sheet->Close();
  Step();
  Press(c.button);
  EXPECT_TRUE(StepUntil([&] { return c.done(engine); }, 60));
}

bool InTheMenu(engine::Engine& e) {
  return e.sceneName() == "MainMenu";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelButtonTest,
    ::testing::Values(
        // With ads off no video is loaded: the message box says so.
        ButtonCase{
            "toGetLife", {"gameOver"}, [](engine::Engine& f) { return Active(f, "messageBox"); }},
        ButtonCase{"onMainMenuClick",
                   {"gameOver"},
                   [](engine::Engine& f) {
                     return InTheMenu(f) &&
                            f.prefs().GetInt(Quorvel::ABC::PrefKeys::kFromGamePlay) == 1;
                   }},
        ButtonCase{"onshareGameOverClick",
                   {"gameOver"},
                   [](engine::Engine& f) { return Active(f, "sharegameOver"); }},
        ButtonCase{"LevelCompleteonMainMenuClick", {"levelComplete"}, InTheMenu},
        ButtonCase{"LevelCompleteonShareClick",
                   {"levelComplete"},
                   [](engine::Engine& f) { return Active(f, "shareImage2"); }},
        ButtonCase{"OnRewardedBtnClick",
                   {"gameOver", "rewardedScreen"},
                   [](engine::Engine& f) {
                     return !Active(f, "rewardedScreen") && !Active(f, "gameOver") &&
                            f.prefs().GetInt(Quorvel::ABC::PrefKeys::kLife) == 2;
                   }},
        ButtonCase{"OnmessageBoxClick",
                   {"gameOver", "messageBox"},
                   [](engine::Engine& f) { return !Active(f, "messageBox"); }},
        ButtonCase{"OnexitMenuYESClick", {"gameOver", "sharegameOver", "exitMenu"}, InTheMenu},
        ButtonCase{"OnexitMenuNOClick",
                   {"gameOver", "sharegameOver", "exitMenu"},
                   [](engine::Engine& f) {
                     return !Active(f, "exitMenu") && !Active(f, "sharegameOver");
                   }}),
    [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace vorlix_test
