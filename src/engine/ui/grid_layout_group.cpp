/*
 * Turns a child count and a rectangle size into equal cells and writes each child's anchors, size
 * and position. SetLayout first collects the children that take part, then asks ColumnsFor for the
 * width of the grid, aligns the whole block inside the padding, and places the children row by
 * row. Values are written only where they differ.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {

int GridLayoutGroup::ColumnsFor(int count, float width) const {
  if (count <= 0) return 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return std::max(1, constraintCount);
    case Constraint::FixedRowCount: {
      const int rows = std::max(1, constraintCount);
      // Rounds up so that the last row may be short: 7 children in 3 rows give (7 + 2) / 3 = 3
      // columns.
      return std::max(1, (count + rows - 1) / rows);
    }
    case Constraint::Flexible:
      break;
  }
  const float step = cellSize.x + spacing.x;
  const float inner = width - padding.left - padding.right;
  // A gap as negative as the cell is wide would make the division below meaningless, so all
  // children share one row.
  if (step <= 0.f) return count;
  // A row of n cells has n - 1 gaps, hence the one extra spacing: 320 wide with cells of 100 and
  // gaps of 10 gives 330 / 110 = 3. The small addition keeps float rounding from losing a column
  // that fits exactly.
  const int fit = static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step));
  return std::clamp(fit, 1, count);
}

void GridLayoutGroup::SetLayout(glm::vec2 size) {
  std::vector<RectTransform*> items;
  for (Transform* child : transform().children()) {
    SceneObject& o = child->object();
    if (!o.activeSelf()) continue;
    if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
      continue;
    if (auto* rt = o.transformAs<RectTransform>()) items.push_back(rt);
  }
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  const int columns = ColumnsFor(n, size.x);
  const int rows = (n + columns - 1) / columns;
  const glm::vec2 block{columns * cellSize.x + (columns - 1) * spacing.x,
                        rows * cellSize.y + (rows - 1) * spacing.y};
  const glm::vec2 inner{size.x - padding.left - padding.right,
                        size.y - padding.top - padding.bottom};
  // Offsets from the top-left corner, x to the right and y downward.
  const float startX = padding.left + (inner.x - block.x) * HorizontalFraction(childAlignment);
  // VerticalFraction is 1 at the top, while this offset grows downward, so it is flipped.
  const float startY = padding.top + (inner.y - block.y) * (1.f - VerticalFraction(childAlignment));
  for (int i = 0; i < n; ++i) {
    RectTransform& rt = *items[static_cast<std::size_t>(i)];
    const int col = i % columns, row = i / columns;
    const float x = startX + col * (cellSize.x + spacing.x);
    const float y = startY + row * (cellSize.y + spacing.y);
    const glm::vec2 anchor{0.f, 1.f};
    // The anchor is the parent's top-left corner with y up, so the downward offset is negated. A
    // centred pivot in a first cell of 100 by 100 lands at (50, -50).
    const glm::vec2 position{x + rt.pivot.x * cellSize.x, -(y + (1.f - rt.pivot.y) * cellSize.y)};
    if (rt.anchorMin != anchor || rt.anchorMax != anchor) rt.SetAnchors(anchor, anchor);
    if (rt.sizeDelta != cellSize) rt.sizeDelta = cellSize;
    if (rt.anchoredPosition() != position) rt.SetAnchoredPosition(position);
  }
}

}  // namespace engine
