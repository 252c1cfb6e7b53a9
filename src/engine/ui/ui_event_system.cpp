#include "engine/ui/ui_event_system.h"

#include "engine/core/engine.h"
#include "engine/core/fast_cast.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"

namespace engine {

namespace {

constexpr int kMouse = -1;
// The UI sees every pointer, also those a modal screen withholds from the game: it is what
// delivers that screen's clicks. Typing is the game's (the screens have no text fields), so a
// focused field takes none while a screen is up.
constexpr InputReader kUI = InputReader::UI;

// Whether a handler takes input now: enabled, on an active object, its own flag, and every
// canvas group above it interactable.
bool TakesInput(Component& c, const UITree& tree) {
  if (!c.alive() || !c.isActiveAndEnabled()) return false;
  const UITree::Node* node = tree.Find(c.object());
  if (!node || !node->interactable) return false;
  if (auto* b = FastCast<Button*>(&c)) return b->interactable;
  if (auto* f = FastCast<InputField*>(&c)) return f->interactable;
  return false;
}

}  // namespace

Ref<Component> UIEventSystem::HandlerAt(glm::vec2 at) const {
  const UITree::Node* hit = tree_.Raycast(at);
  if (!hit) return {};
  // The nearest button or input field on the hit object or above it; a disabled one is passed
  // over, as if it were not there, but a non-interactable one still takes (and drops) the press.
  for (SceneObject* o = hit->object; o; o = o->parent()) {
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (FastCast<Button*>(c.get()) || FastCast<InputField*>(c.get()))
        return Ref<Component>(c.get());
    }
  }
  return {};
}

void UIEventSystem::Press(int pointer, glm::vec2 at) {
  Ref<Component> h = HandlerAt(at);
  if (h && !TakesInput(*h, tree_)) h.reset();
  auto* field = h ? FastCast<InputField*>(h.get()) : nullptr;
  if (focused_ && focused_.get() != field) focused_->DeactivateInputField();
  if (focused_ && !focused_->isFocused()) focused_.reset();
  if (!h) {
    pressed_.erase(pointer);
    return;
  }
  pressed_[pointer] = h;
  if (auto* b = FastCast<Button*>(h.get())) b->pressed_ = true;
}

void UIEventSystem::Release(int pointer, glm::vec2 at) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  Ref<Component> pressed = it->second;
  pressed_.erase(it);
  if (!pressed) return;
  auto* button = FastCast<Button*>(pressed.get());
  if (button) button->pressed_ = false;
  if (HandlerAt(at) != pressed || !TakesInput(*pressed, tree_)) return;
  if (button) {
    button->onClick.Invoke();
  } else if (auto* field = FastCast<InputField*>(pressed.get())) {
    field->ActivateInputField();
    focused_ = field;
  }
}

void UIEventSystem::AfterInput(Engine& engine) {
  InputState& in = engine.input();
  bool any = in.GetMouseButtonDown(0, kUI) || in.GetMouseButtonUp(0, kUI);
  for (int i = 0; i < in.touchCount(kUI) && !any; ++i) {
    const TouchPhase p = in.GetTouch(i, kUI).phase;
    any = p == TouchPhase::Began || p == TouchPhase::Ended || p == TouchPhase::Canceled;
  }
  if (any) {
    tree_.Build(engine, worldView_ ? worldView_(engine) : std::nullopt);
    // Releases first: a finger lifted and another put down in one frame are separate taps.
    if (in.GetMouseButtonUp(0, kUI)) Release(kMouse, in.mousePosition());
    for (int i = 0; i < in.touchCount(kUI); ++i) {
      const Touch& t = in.GetTouch(i, kUI);
      if (t.phase == TouchPhase::Ended) Release(t.fingerId, t.position);
      if (t.phase == TouchPhase::Canceled) {
        if (auto it = pressed_.find(t.fingerId); it != pressed_.end()) {
          if (auto* b = it->second ? FastCast<Button*>(it->second.get()) : nullptr)
            b->pressed_ = false;
          pressed_.erase(it);
        }
      }
    }
    if (in.GetMouseButtonDown(0, kUI)) Press(kMouse, in.mousePosition());
    for (int i = 0; i < in.touchCount(kUI); ++i)
      if (in.GetTouch(i, kUI).phase == TouchPhase::Began)
        Press(in.GetTouch(i, kUI).fingerId, in.GetTouch(i, kUI).position);
  }

  if (focused_ && !focused_->isActiveAndEnabled()) focused_.reset();
  if (focused_ && focused_->isFocused()) {
    focused_->TakeTyping(in.textTyped(), in.GetKeyDown(Key::Backspace), in.GetKeyDown(Key::Return),
                         engine.time().unscaledTime);
    if (!focused_->isFocused()) focused_.reset();
  }
  in.SetTextEntryActive(focused_ && focused_->isFocused());
}

}  // namespace engine
