/*
 * Flattens the active canvases of a scene into a list of nodes and the batches that index them,
 * and answers hit tests against that list. Build finds each outermost active canvas and Visit
 * walks down from it, handing placement, opacity and input flags from parent to child by value.
 * Batches gather in pending_ during the walk and are split into screen and world lists at the end.
 * Find and Raycast read the last Build, and the pointers they return hold only until the next one.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/fast_cast.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Counts a disabled canvas too, so an active canvas below a disabled one does not become a root.
bool HasCanvasAbove(const SceneObject& o) {
  for (SceneObject* p = o.parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

Canvas* ActiveCanvas(const SceneObject& o) {
  auto* c = o.GetComponent<Canvas>();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace

// Returns an index, not a reference, because a nested canvas met later in the walk can grow
// pending_ and move its elements.
int UITree::NewBatch(Canvas& canvas, bool world) {
  Batch b;
  b.canvas = &canvas;
  b.worldSpace = world;
  b.sortingOrder = canvas.sortingOrder;
  b.sequence = static_cast<int>(pending_.size());
  pending_.push_back(std::move(b));
  return static_cast<int>(pending_.size()) - 1;
}

void UITree::Build(Engine& engine, const std::optional<Affine2>& worldToGame) {
  nodes_.clear();
  screen_.clear();
  world_.clear();
  pending_.clear();
  buttons_.clear();
  fields_.clear();

  const glm::vec2 screen{static_cast<float>(engine.screen().width),
                         static_cast<float>(engine.screen().height)};

  for (auto& owned : engine.objects()) {
    SceneObject& o = *owned;
    if (!o.alive() || !o.activeInHierarchy()) continue;
    Canvas* canvas = ActiveCanvas(o);
    if (!canvas || HasCanvasAbove(o)) continue;
    Node top;
    if (canvas->renderMode == Canvas::RenderMode::WorldSpace) {
      // Without a view there is no mapping to game pixels, so the whole subtree is left out.
      if (!worldToGame) continue;
      const int batch = NewBatch(*canvas, true);
      const Affine2 toGame = *worldToGame * Affine2::FromMat4(o.transform().localToWorld());
      top.canvasScale = toGame.scale();
      LocalRect rect;
      // The frame's origin is the pivot: pivot 0.5 and size 100 give a rectangle from -50 to 50.
      if (auto* rt = o.transformAs<RectTransform>())
        rect = {-rt->pivot * rt->sizeDelta, rt->sizeDelta};
      top.toGame = toGame;
      top.rect = rect;
      Visit(o, toGame, rect, top, batch, true);
    } else {
      const int batch = NewBatch(*canvas, false);
      const float s = CanvasScaleFor(screen, canvas->referenceResolution);
      // Guards the division below; the batch already made stays empty.
      if (s <= 0.f) continue;
      top.canvasScale = s;
      // The game area in reference units: the reference rectangle fits in it whole.
      const glm::vec2 size = screen / s;
      top.toGame = Affine2::Scale(glm::vec2{s});
      top.rect = {{0.f, 0.f}, size};
      Visit(o, top.toGame, top.rect, top, batch, true);
    }
  }

  // Splitting waits until every walk is done, since Visit addresses batches by their index in
  // pending_. The stable sort keeps tree order among equal sorting orders.
  for (Batch& b : pending_) (b.worldSpace ? world_ : screen_).push_back(std::move(b));
  std::stable_sort(screen_.begin(), screen_.end(),
                   [](const Batch& a, const Batch& b) { return a.sortingOrder < b.sortingOrder; });
}

namespace {

// A canvas group on `o` fades and guards what is under it, on top of the groups above or alone.
void ApplyGroup(SceneObject& o, UITree::Node& node) {
  auto* group = o.GetComponent<CanvasGroup>();
  if (!group || !group->isActiveAndEnabled()) return;
  // With 0.5 above and 0.5 here the node gets 0.25, or 0.5 when parent groups are ignored, which
  // also discards a parent's block on input.
  if (group->ignoreParentGroups) {
    node.alpha = group->alpha();
    node.interactable = group->interactable;
    node.blocksRaycasts = group->blocksRaycasts;
  } else {
    node.alpha *= group->alpha();
    node.interactable = node.interactable && group->interactable;
    node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
  }
}

// The order the children are walked in: as they stand, but those that carry their own canvas
// trade places among themselves by sorting order.
std::vector<int> ChildOrder(const std::vector<Transform*>& children) {
  std::vector<int> order(children.size());
  std::vector<int> slots;
  for (std::size_t i = 0; i < children.size(); ++i) {
    order[i] = static_cast<int>(i);
    // Canvases that override sorting are left out, as Visit gives them a batch of their own.
    if (Canvas* c = ActiveCanvas(children[i]->object()); c && !c->overrideSorting)
      slots.push_back(static_cast<int>(i));
  }
  if (slots.size() > 1) {
    std::vector<int> sorted = slots;
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
      return ActiveCanvas(children[static_cast<std::size_t>(a)]->object())->sortingOrder <
             ActiveCanvas(children[static_cast<std::size_t>(b)]->object())->sortingOrder;
    });
    // Only the canvas slots are refilled. For plain, canvas of order 5, plain, canvas of order 1,
    // slots {1, 3} sort to {3, 1} and the result is 0, 3, 2, 1.
    for (std::size_t k = 0; k < slots.size(); ++k)
      order[static_cast<std::size_t>(slots[k])] = sorted[k];
  }
  return order;
}

}  // namespace

void UITree::Visit(SceneObject& o, const Affine2& parentToGame, const LocalRect& parentRect,
                   const Node& inherited, int batch, bool root) {
  // The copy carries the alpha, input flags and canvas scale already combined from above; object
  // and graphic are the node's own. A root keeps the placement Build computed.
  Node node = inherited;
  node.object = &o;
  node.graphic = nullptr;
  if (!root) {
    const RectPlacement place = PlaceInParent(o.transform(), parentRect);
    node.toGame = parentToGame * place.toParent;
    node.rect = place.rect;
    // batch is a by-value parameter, so the new batch covers this subtree and the siblings stay in
    // the old one.
    if (Canvas* c = ActiveCanvas(o); c && c->overrideSorting)
      batch = NewBatch(*c, pending_[static_cast<std::size_t>(batch)].worldSpace);
  }
  ApplyGroup(o, node);
  // Runs before the children are visited, because their placement is read from their transforms
  // during the recursion below.
  if (auto* layout = o.GetComponent<LayoutGroup>(); layout && layout->isActiveAndEnabled())
    layout->SetLayout(node.rect.size);

  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    // The first active graphic wins; others on the same object get no node.
    if (auto* g = FastCast<Graphic*>(c.get()); g && !node.graphic) node.graphic = g;
  }
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  if (node.graphic) {
    node.graphic->SetStateTint(glm::vec4{1.f});
    pending_[static_cast<std::size_t>(batch)].nodes.push_back(index);
  }
  // A button without a graphic is recorded too, but its node is in no batch.
  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* b = FastCast<Button*>(c.get())) buttons_.emplace_back(b, index);
    if (auto* f = FastCast<InputField*>(c.get())) fields_.emplace_back(f, index);
  }

  const auto& children = o.transform().children();
  const std::vector<int> order = ChildOrder(children);
  // The children list is read by index: a layout pass or a hook may not change it meanwhile,
  // but copying the pointers keeps the walk safe even so.
  const std::vector<Transform*> kids = children;
  for (int i : order) {
    if (static_cast<std::size_t>(i) >= kids.size()) continue;
    SceneObject& child = kids[static_cast<std::size_t>(i)]->object();
    // The object's own flag is enough here, since everything above it was found active on the way
    // down.
    if (!child.activeSelf()) continue;
    Visit(child, node.toGame, node.rect, node, batch, false);
  }
}

const UITree::Node* UITree::Find(const SceneObject& object) const {
  for (const Node& n : nodes_)
    if (n.object == &object) return &n;
  return nullptr;
}

const UITree::Node* UITree::Raycast(glm::vec2 p) const {
  auto hit = [&](const std::vector<Batch>& batches) -> const Node* {
    // Walks backwards through drawing order, so the graphic drawn last is met first. Alpha is not
    // looked at: a fully faded graphic still catches the point unless its flags say otherwise.
    for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
      for (auto i = b->nodes.rbegin(); i != b->nodes.rend(); ++i) {
        const Node& n = nodes_[static_cast<std::size_t>(*i)];
        if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        // The point is taken into the node's own frame, so rotated or scaled rectangles are tested
        // exactly.
        if (n.rect.Contains(n.toGame.Inverse()(p))) return &n;
      }
    }
    return nullptr;
  };
  if (const Node* n = hit(screen_)) return n;
  return hit(world_);
}

}  // namespace engine
