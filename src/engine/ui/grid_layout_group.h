#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/layout_group.h"

namespace engine {

/// Children in a grid of equal cells, row by row from the top left, in child order.
/// `spacing` is the gap between cells; a negative gap overlaps neighbours (a child later in
/// order is drawn over an earlier one, unless canvases sort them otherwise). Code may change
/// `cellSize` and `spacing` at any time; the next layout pass follows.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100.f, 100.f};
  glm::vec2 spacing{0.f, 0.f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout(glm::vec2 size) override;

  /// The number of columns for `childCount` children in a rectangle `width` wide.
  int ColumnsFor(int childCount, float width) const;
};

}  // namespace engine
