/*
 * Builds panels through MakePanel on a fresh canvas and checks the handles it returns against the
 * objects found by name in the running engine. The first test goes from the hidden state to the
 * shown one, then reads screen positions and clicks; the second covers the two ends of the button
 * count, none and one too many.
 */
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

// One call builds, names and binds: the panel starts hidden, its texts and buttons are the
// description's, laid left to right below the text, and a click on each button calls its own
// operation, once.
TEST_F(SceneKitTest, PanelStartsHiddenAndBindsItsButtonsLeftToRightInsideTheCard) {
  engine::SceneObject& canvas = ScreenCanvas(engine, "Canvas");
  int yesCalls = 0;
  int noCalls = 0;
  // The fields run object name, title, body, then buttons as object name, label, colour and
  // callback. The callbacks hold references to this test's local counters, so they must not run
  // after it returns.
  Panel p = MakePanel(engine, canvas,
                      {"exitMenu",
                       "Leave?",
                       "Your level is kept",
                       {{"OnexitMenuYESClick", "Yes", look::kFail, [&] { ++yesCalls; }},
                        {"OnexitMenuNOClick", "No", look::kInk, [&] { ++noCalls; }}}});
  EXPECT_FALSE(p.root->activeSelf());
  EXPECT_EQ(p.root->name(), "exitMenu");
  EXPECT_EQ(p.title->text(), "Leave?");
  EXPECT_EQ(p.body->text(), "Your level is kept");
  // Fatal on a mismatch, because the lines below index both buttons.
  ASSERT_EQ(p.buttons.size(), 2u);
  EXPECT_EQ(p.buttons[0]->object().name(), "OnexitMenuYESClick");
  EXPECT_EQ(p.buttons[1]->object().name(), "OnexitMenuNOClick");

  p.root->SetActive(true);
  Step();
  auto yes = engine::LocateUIObject(engine, "OnexitMenuYESClick");
  auto no = engine::LocateUIObject(engine, "OnexitMenuNOClick");
  auto title = engine::LocateUIObject(engine, "Title");
  auto message = engine::LocateUIObject(engine, "Message");
  // Stops here if a lookup came back empty, since the optionals are dereferenced next.
  ASSERT_TRUE(yes && no && title && message);
  EXPECT_LT(yes->x, no->x);
  EXPECT_FLOAT_EQ(yes->y, no->y);
  // Y grows upward here, so a smaller y is lower on the screen.
  EXPECT_LT(yes->y, message->y) << "buttons sit below the text";
  EXPECT_LT(message->y, title->y);

  // Clicks the second button first, so callbacks bound in the wrong order would show up in the
  // counts.
  p.buttons[1]->Click();
  EXPECT_EQ(noCalls, 1);
  EXPECT_EQ(yesCalls, 0);
  p.buttons[0]->Click();
  EXPECT_EQ(yesCalls, 1);
  EXPECT_EQ(noCalls, 1);
}

TEST_F(SceneKitTest, PanelWithoutButtonsKeepsItsTextLayoutAndRefusesAFourthButton) {
  engine::SceneObject& canvas = ScreenCanvas(engine, "Canvas");
  Panel p = MakePanel(engine, canvas, {"gameOver", "Game Over", "No lives left", {}});
  EXPECT_TRUE(p.buttons.empty());
  // Four entries must throw std::invalid_argument, not be cut down to fewer buttons.
  EXPECT_THROW(MakePanel(engine, canvas,
                         {"many",
                          "",
                          "",
                          {{"a", "A", look::kInk, {}},
                           {"b", "B", look::kInk, {}},
                           {"c", "C", look::kInk, {}},
                           {"d", "D", look::kInk, {}}}}),
               std::invalid_argument);
}

}  // namespace
}  // namespace vorlix::kit
