// The game scene's panels as drawn: each one covers the game with its card, and each of its
// buttons is on top where a press would land, bound to the operation of its name. With
// VORLIX_PANEL_SHOTS set to a folder, the pictures are also written there, one PNG per panel.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/log.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/rgb_image.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "play/game_manager.h"
#include "play/input_touch.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

/// A button of a panel and the routine its operation starts.
struct Bound {
  const char* button;
  const char* routine;
};

struct PanelCase {
  const char* name;
  std::vector<Bound> buttons;
  std::vector<const char*> under;  // shown first, as the game shows them
  const char* via = nullptr;       // the button that shows the panel, if pressed for it
};

class GamePanelsTest : public GameFixture, public ::testing::WithParamInterface<PanelCase> {
 protected:
  GamePanelsTest() : GameFixture(/*draw=*/true) {}

  engine::RgbImage Picture() {
    std::string error;
    auto picture = engine::CaptureFrame(engine, &error);
    EXPECT_TRUE(picture) << error;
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
    Step();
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
    std::string error;
    EXPECT_TRUE(engine::SavePng(
        picture, std::filesystem::path(dir) / (std::string(c.name) + ".png"), &error))
        << error;
  }

  // Every card covers the upper left of the middle of the screen, left of its content.
  EXPECT_EQ(picture.at(80, 340), kPaper);
  const glm::ivec3 shade = picture.at(20, 940);
  EXPECT_NE(shade, bare) << "the game under the panel is shaded";
  for (Bound b : c.buttons) {
    SCOPED_TRACE(b.button);
    auto at = engine::LocateUIObject(engine, b.button);
    ASSERT_TRUE(at) << "not on screen";
    // Below the label, the button's face in its own colour: nothing covers it.
    const glm::ivec3 face = picture.at(static_cast<int>(at->x), 960 - static_cast<int>(at->y) + 24);
    const glm::vec4 own = engine.Find(b.button)->GetComponent<engine::Image>()->color();
    const glm::ivec3 want = glm::ivec3(glm::vec3(own) * 255.f + 0.5f);
    EXPECT_LE(std::abs(face.x - want.x) + std::abs(face.y - want.y) + std::abs(face.z - want.z), 6)
        << "face (" << face.x << "," << face.y << "," << face.z << ")";
  }

  // A press where each button shows clicks that button, and it is bound to its operation.
  if (auto* sheet = engine.GetSystem<engine::ShareSheet>()) sheet->Close();
  Step();
  for (Bound b : c.buttons) {
    SCOPED_TRACE(b.button);
    engine::Log::SetTracing(true);
    engine::Log::Capture log;
    Press(b.button);
    engine::Log::SetTracing(false);
    EXPECT_TRUE(log.Contains(std::string("routine ") + b.routine + " started"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, GamePanelsTest,
    ::testing::Values(
        PanelCase{"gameOver",
                  // The video's button last: with no video, its message box covers the rest.
                  {{"onMainMenuClick", "waitForMainMenu"},
                   {"onshareGameOverClick", "waitForshareGameOverClick"},
                   {"toGetLife", "waitForToGetLife"}},
                  {}},
        PanelCase{"levelComplete",
                  {{"LevelCompleteonMainMenuClick", "waitForlevelComplete"},
                   {"LevelCompleteonShareClick", "waitForlevelCompleteShareClick"}},
                  {}},
        PanelCase{
            "rewardedScreen", {{"OnRewardedBtnClick", "waitForRewardedBtnClick"}}, {"gameOver"}},
        PanelCase{"messageBox", {{"OnmessageBoxClick", "waitFormessageBoxClick"}}, {"gameOver"}},
        PanelCase{"sharegameOver", {}, {"gameOver"}, "onshareGameOverClick"},
        PanelCase{"shareImage2", {}, {"levelComplete"}, "LevelCompleteonShareClick"},
        PanelCase{"exitMenu",
                  {{"OnexitMenuYESClick", "waitForExitYesBtn"},
                   {"OnexitMenuNOClick", "waitForExitNoBtn"}},
                  {"gameOver", "sharegameOver"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlix_test
