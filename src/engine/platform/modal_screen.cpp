/*
 * Puts a shaded canvas over the game, holds the input while it is up, and tells the application
 * when it comes and goes. Open sets up the objects, the hold and the notice, and Close undoes
 * them. The open flag, not the root, decides whether there is anything to close, so each opening
 * is matched by at most one closing notice.
 */
#include "engine/platform/modal_screen.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/platform/standin_widgets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"

namespace engine {

SceneObject& ModalScreen::Open(Engine& engine, std::string name, glm::vec4 shade) {
  // Reopening therefore posts ScreenClosed before the new ScreenOpened, which keeps the two
  // paired.
  Close();
  engine_ = &engine;
  Log::Info("{}: opens over the game", name);
  SceneObject& root = CreateUIObject(engine, std::move(name));
  root.transformAs<RectTransform>()->Fill();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  engine.DontDestroyOnLoad(root);
  // The shade catches every pointer, so no button of the game under the screen takes a click.
  standin::AddFill(standin::Backdrop(engine, "Shade", root), Shape::Rectangle, shade, true);
  root_ = root;
  open_ = true;
  hold_ = engine.input().HoldInput();
  engine.app().Post(Application::Notice::ScreenOpened);
  return root;
}

void ModalScreen::Close() {
  if (!open_) return;
  open_ = false;
  // The root may already have been destroyed elsewhere; the hold and the notice below must still
  // be dealt with.
  if (root_) {
    Log::Info("{}: closes", root_->name());
    engine_->Destroy(*root_);
  }
  root_.reset();
  hold_.Release();
  engine_->app().Post(Application::Notice::ScreenClosed);
}

bool ModalScreen::backPressed() const {
  return open_ && engine_ && engine_->input().backPressed(hold_);
}

}  // namespace engine
