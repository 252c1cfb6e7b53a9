/*
 * Checks where a grid layout group puts its children and how many columns it picks. The fixture
 * builds a one-column grid under a canvas; each test changes the group or the object tree and then
 * reads positions back through the UI locator. The tests run no frame between a change and a read,
 * so the layout has to be current whenever a position is asked for. Column counting is tested on a
 * bare group with no scene at all.
 */
#include "engine/ui/grid_layout_group.h"

#include <gtest/gtest.h>

#include "../backend/presentation_fixture.h"
#include "engine/backend/ui_locator.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"

namespace engine::testing {
namespace {

// A column container (one column of 200 x 100 cells) at the top left of the screen, holding
// four children.
class GridLayoutTest : public PresentationFixture {
 protected:
  GridLayoutTest() {
    Canvas& canvas = NewCanvas("Canvas");
    SceneObject& c = engine::CreateUIObject(engine, "Container", &canvas.object());
    auto* rt = c.transformAs<engine::RectTransform>();
    rt->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rt->pivot = {0.f, 1.f};
    rt->sizeDelta = {200.f, 1000.f};
    rt->SetAnchoredPosition({0.f, 0.f});
    grid = &c.AddComponent<GridLayoutGroup>();
    grid->cellSize = {200.f, 100.f};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    for (int i = 0; i < 4; ++i) {
      Image& img = NewImage("Item" + std::to_string(i), c, {0.f, 0.f}, {10.f, 10.f}, kInk);
      items.push_back(&img.object());
    }
  }

  // Centre y of item i in reference units from the top of the screen.
  float TopOf(int i) {
    auto at = LocateUIObject(engine, items[static_cast<std::size_t>(i)]->name());
    EXPECT_TRUE(at);
    // The located y runs up from the bottom at half the reference size: 935 becomes 1920 - 1870 =
    // 50. When nothing is located, -1 lets the test go on to fail its position check.
    return at ? 1920.f - at->y * 2.f : -1.f;
  }

  GridLayoutGroup* grid = nullptr;
  std::vector<SceneObject*> items;
};

TEST_F(GridLayoutTest, ChildrenStackInChildOrderAndSpacingChangesAtRunTime) {
  grid->spacing = {0.f, 10.f};
  // The first centre is half a cell down, at 50; each next one is a cell plus the spacing further,
  // 100 + 10 = 110.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(TopOf(i), 50.f + 110.f * i, 0.01f) << i;
  grid->spacing = {0.f, -43.f};  // shut: neighbours overlap by 43
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(TopOf(i), 50.f + 57.f * i, 0.01f) << i;
  // Item 1 moves up into the first cell and item 0 takes the fourth, at 50 + 171 = 221.
  items[0]->transform().SetSiblingIndex(3);
  EXPECT_NEAR(TopOf(1), 50.f, 0.01f);
  EXPECT_NEAR(TopOf(0), 50.f + 3 * 57.f, 0.01f);
}

TEST_F(GridLayoutTest, InactiveAndIgnoringChildrenTakeNoCell) {
  items[1]->SetActive(false);
  items[2]->AddComponent<LayoutElement>().ignoreLayout = true;
  EXPECT_NEAR(TopOf(0), 50.f, 0.01f);
  // Items 1 and 2 leave no gap, so item 3 gets the second cell, 100 + 50.
  EXPECT_NEAR(TopOf(3), 150.f, 0.01f);
}

TEST_F(GridLayoutTest, ADisabledGroupLeavesItsChildrenWhereCodePutsThem) {
  TopOf(0);  // laid out once
  grid->set_enabled(false);
  auto* rt = items[0]->transformAs<engine::RectTransform>();
  // Negative y is down, so the centre goes from 50 to 550; enabling the group again overrides the
  // move.
  rt->SetAnchoredPosition(rt->anchoredPosition() + glm::vec2{0.f, -500.f});
  EXPECT_NEAR(TopOf(0), 550.f, 0.01f);
  grid->set_enabled(true);
  EXPECT_NEAR(TopOf(0), 50.f, 0.01f);
}

TEST(GridColumnsTest, FlexibleGridsFitAsManyColumnsAsTheWidthHolds) {
  GridLayoutGroup g;
  g.cellSize = {100.f, 100.f};
  g.spacing = {10.f, 0.f};
  EXPECT_EQ(g.ColumnsFor(10, 319.f), 2);
  EXPECT_EQ(g.ColumnsFor(10, 320.f), 3);  // 100 + 10 + 100 + 10 + 100: exactly three
  // Width for more columns does not help: two children never get more than two. The next case is
  // the other limit, one column even when not a single cell fits.
  EXPECT_EQ(g.ColumnsFor(2, 1000.f), 2);
  EXPECT_EQ(g.ColumnsFor(5, 10.f), 1);
  g.constraint = GridLayoutGroup::Constraint::FixedRowCount;
  g.constraintCount = 2;
  // With the rows fixed, the width of 10 plays no part: five children in two rows need three
  // columns, rounding 2.5 up.
  EXPECT_EQ(g.ColumnsFor(5, 10.f), 3);
}

}  // namespace
}  // namespace engine::testing
