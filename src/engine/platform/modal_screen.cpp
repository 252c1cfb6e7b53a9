#include "engine/platform/modal_screen.h"

#include "engine/core/engine.h"

namespace engine {

SceneObject& ModalScreen::Open(Engine& engine, std::string name, glm::vec4) {
  engine_ = &engine;
  SceneObject& root = engine.CreateUIObject(std::move(name));
  root_ = root;
  open_ = true;
  return root;
}

void ModalScreen::Close() {
  open_ = false;
}

}  // namespace engine
