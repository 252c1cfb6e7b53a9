#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace vorlix {

/// Shows the lines of `source` in `lines`, one label per line, each centred on what it shows:
/// the spaces that open or close a line are placement, not ink, and do not push the line
/// aside. `source` keeps its text as written and is drawn by no one (the scene gives it no
/// colour); a line with no label is not shown. Follows the source in the frame it changes.
class LineLabels : public engine::Component {
 public:
  engine::Ref<engine::Text> source;
  std::vector<engine::Ref<engine::Text>> lines;

 protected:
  void OnEnable() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }

 private:
  void Refresh();
  std::string shown_;
  bool any_ = false;
};

}  // namespace vorlix
