#include "engine/ui/ui_event_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/fast_cast.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"

namespace engine {

namespace {

constexpr int kMouse = -1;
// The UI sees every pointer, also those a modal screen withholds from the game: it is what
// delivers that screen's clicks. Typing is the game's (the screens have no text fields), so a
// focused field takes none while a screen is up.
constexpr InputReader kUI = InputReader::UI;

// Whether a handler takes input now: enabled, on an active object, its own flag, every canvas
// group above it interactable, and seen (its groups past kSeenAlpha: a tap where a fading
// panel's button is about to appear is no press).
bool TakesInput(Component& c, const UITree& tree) {
  if (!c.alive() || !c.isActiveAndEnabled()) return false;
  const UITree::Node* node = tree.Find(c.object());
  if (!node || !node->interactable || node->alpha <= kSeenAlpha) return false;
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

std::vector<std::pair<Button*, glm::vec2>> UIEventSystem::Focusable() const {
  // The sorting order of the batch each node is drawn in.
  std::vector<int> orderOf(tree_.nodes().size(), 0);
  std::vector<char> onScreen(tree_.nodes().size(), 0);
  for (const UITree::Batch& batch : tree_.screenBatches())
    for (int n : batch.nodes) {
      orderOf[static_cast<std::size_t>(n)] = batch.sortingOrder;
      onScreen[static_cast<std::size_t>(n)] = 1;
    }
  struct Candidate {
    Button* button;
    glm::vec2 centre;
    int order;
  };
  std::vector<Candidate> found;
  for (const auto& [button, node] : tree_.buttons()) {
    if (!onScreen[static_cast<std::size_t>(node)] || !TakesInput(*button, tree_)) continue;
    const UITree::Node& n = tree_.nodes()[static_cast<std::size_t>(node)];
    const glm::vec2 centre = n.toGame(n.rect.min + n.rect.size * 0.5f);
    // What a tap at its centre would reach: a button under a dialog's shade or a platform
    // screen is covered, one beside them (the banner under a menu) is not.
    if (HandlerAt(centre).get() != button) continue;
    found.push_back({button, centre, orderOf[static_cast<std::size_t>(node)]});
  }
  // Layer by layer from the lowest (the screen's own buttons before a strip over it, such as
  // the banner), each in reading order: rows from the top (game y points up), then from the
  // left.
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.order != b.order) return a.order < b.order;
    if (std::abs(a.centre.y - b.centre.y) > 1.f) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
  std::vector<std::pair<Button*, glm::vec2>> out;
  out.reserve(found.size());
  for (const Candidate& c : found) out.push_back({c.button, c.centre});
  return out;
}

void UIEventSystem::Navigate(Engine& engine) {
  InputState& in = engine.input();
  if (in.textEntryActive()) return;
  const glm::vec2 directions[] = {{-1.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}};
  const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down};
  int direction = -1;
  for (int i = 0; i < 4; ++i)
    if (in.GetKeyDown(keys[i], kUI)) direction = i;
  // Read as the UI reads them: a platform screen on top takes the keys from the game, and the
  // focus then moves among that screen's buttons.
  const bool tab = in.GetKeyDown(Key::Tab, kUI);
  const bool confirm = in.GetKeyDown(Key::Confirm, kUI);
  if (direction < 0 && !tab && !confirm && !focusedButton_) return;

  tree_.Build(engine, worldView_ ? worldView_(engine) : std::nullopt);
  const auto candidates = Focusable();
  auto at = std::find_if(candidates.begin(), candidates.end(),
                         [&](const auto& c) { return focusedButton_.get() == c.first; });
  if (focusedButton_ && at == candidates.end()) focusedButton_.reset();  // left its screen
  if (candidates.empty()) return;
  if (!focusedButton_) {
    if (direction >= 0 || tab) focusedButton_ = candidates.front().first;
    return;
  }
  if (confirm) {
    // A tap at its centre, which reaches it (see Focusable): the button clicks as under a
    // finger, and the game's own polling sees the tap it sees under a finger (the game
    // learns of its intro from the tap on the intro's button). The focus stays.
    in.InjectTap(at->second);
    keepFocus_ = true;
    return;
  }
  if (tab && in.GetKey(Key::Shift, kUI)) {
    const auto previous = at == candidates.begin() ? std::prev(candidates.end()) : std::prev(at);
    focusedButton_ = previous->first;
    return;
  }
  if (tab) {
    const auto next = std::next(at) == candidates.end() ? candidates.begin() : std::next(at);
    focusedButton_ = next->first;
    return;
  }
  if (direction < 0) return;
  // The nearest button that lies that way, a step across counting twice a step along.
  const glm::vec2 dir = directions[direction];
  const glm::vec2 from = at->second;
  float best = std::numeric_limits<float>::max();
  Button* chosen = nullptr;
  for (const auto& [button, centre] : candidates) {
    const glm::vec2 d = centre - from;
    const float along = glm::dot(d, dir);
    if (along <= 1.f) continue;
    const float score = along + 2.f * std::abs(d.x * dir.y - d.y * dir.x);
    if (score < best) {
      best = score;
      chosen = button;
    }
  }
  if (chosen) focusedButton_ = chosen;
}

std::vector<UIEventSystem::ButtonBox> UIEventSystem::ButtonsTakingInput(Engine& engine) {
  tree_.Build(engine, worldView_ ? worldView_(engine) : std::nullopt);
  std::vector<char> onScreen(tree_.nodes().size(), 0);
  for (const UITree::Batch& batch : tree_.screenBatches())
    for (int n : batch.nodes) onScreen[static_cast<std::size_t>(n)] = 1;
  std::vector<ButtonBox> out;
  for (const auto& [button, node] : tree_.buttons()) {
    if (!onScreen[static_cast<std::size_t>(node)] || !TakesInput(*button, tree_)) continue;
    const UITree::Node& n = tree_.nodes()[static_cast<std::size_t>(node)];
    ButtonBox box{button, glm::vec2{std::numeric_limits<float>::max()},
                  glm::vec2{std::numeric_limits<float>::lowest()}};
    for (const glm::vec2 corner :
         {n.rect.min, n.rect.min + glm::vec2{n.rect.size.x, 0.f},
          n.rect.min + glm::vec2{0.f, n.rect.size.y}, n.rect.min + n.rect.size}) {
      const glm::vec2 at = n.toGame(corner);
      box.min = glm::min(box.min, at);
      box.max = glm::max(box.max, at);
    }
    out.push_back(box);
  }
  return out;
}

void UIEventSystem::AfterInput(Engine& engine) {
  InputState& in = engine.input();
  bool any = in.GetMouseButtonDown(0, kUI) || in.GetMouseButtonUp(0, kUI);
  for (int i = 0; i < in.touchCount(kUI) && !any; ++i) {
    const TouchPhase p = in.GetTouch(i, kUI).phase;
    any = p == TouchPhase::Began || p == TouchPhase::Ended || p == TouchPhase::Canceled;
  }
  // A pointer at work takes over from the focus.
  bool pressing = in.GetMouseButtonDown(0, kUI);
  for (int i = 0; i < in.touchCount(kUI) && !pressing; ++i)
    pressing = in.GetTouch(i, kUI).phase == TouchPhase::Began;
  if (pressing && !in.GetKeyDown(Key::Confirm, kUI) && !keepFocus_) focusedButton_.reset();
  if (pressing) keepFocus_ = false;
  Navigate(engine);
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
