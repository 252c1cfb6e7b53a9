#include "scenes/scene_kit.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/backend/ui_locator.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace vorlix::kit {
namespace {

using SceneKitTest = vorlix_test::EngineFixture;

TEST_F(SceneKitTest, PanelStartsHiddenAndLaysItsButtonsLeftToRightInsideTheCard) {
  engine::SceneObject& canvas = ScreenCanvas(engine, "Canvas");
  Panel p = MakePanel(engine, canvas, "exitMenu", look::kShade, "Leave?", "Your level is kept",
                      {{"OnexitMenuYESClick", "Yes", look::kFail}, {"OnexitMenuNOClick", "No"}});
  EXPECT_FALSE(p.root->activeSelf());
  EXPECT_EQ(p.title->text(), "Leave?");
  EXPECT_EQ(p.message->text(), "Your level is kept");
  ASSERT_NE(p.buttons[0], nullptr);
  ASSERT_NE(p.buttons[1], nullptr);
  EXPECT_EQ(p.buttons[2], nullptr);

  p.root->SetActive(true);
  Step();
  auto yes = engine::LocateUIObject(engine, "OnexitMenuYESClick");
  auto no = engine::LocateUIObject(engine, "OnexitMenuNOClick");
  auto title = engine::LocateUIObject(engine, "Title");
  auto message = engine::LocateUIObject(engine, "Message");
  ASSERT_TRUE(yes && no && title && message);
  EXPECT_LT(yes->x, no->x);
  EXPECT_FLOAT_EQ(yes->y, no->y);
  EXPECT_LT(yes->y, message->y) << "buttons sit below the text";
  EXPECT_LT(message->y, title->y);
}

TEST_F(SceneKitTest, PanelWithoutButtonsKeepsItsTextLayoutAndRefusesAFourthButton) {
  engine::SceneObject& canvas = ScreenCanvas(engine, "Canvas");
  Panel p = MakePanel(engine, canvas, "gameOver", look::kShade, "Game Over", "No lives left");
  EXPECT_EQ(p.buttons[0], nullptr);
  EXPECT_THROW(MakePanel(engine, canvas, "many", look::kShade, "", "",
                         {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}}),
               std::invalid_argument);
}

}  // namespace
}  // namespace vorlix::kit
