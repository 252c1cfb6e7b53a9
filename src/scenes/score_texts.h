#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Quorvel::UI {
class UIController;
}

namespace vorlix {

/// Keeps a UIController's best and last scores on the saved levels: best is the highest level
/// opened ("LEVEL"), last the level played last ("LEVEL_PLAYED"), both reading 1 when absent.
/// Written when enabled and again in any frame the saved values differ from what is shown, so
/// the texts follow the restart of all progress without a reload.
class ScoreTexts : public engine::Component {
 public:
  engine::Ref<Quorvel::UI::UIController> ui;

 protected:
  void OnEnable() override { Refresh(); }
  void OnUpdate() override { Refresh(); }

 private:
  void Refresh();
  int best_ = 0;  // shown values; 0 is never a level, so the first refresh always writes
  int last_ = 0;
};

}  // namespace vorlix
