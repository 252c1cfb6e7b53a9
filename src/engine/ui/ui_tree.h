#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/geometry/affine2.h"
#include "engine/ui/rect_layout.h"

namespace engine {

class Button;
class Canvas;
class Engine;
class Graphic;
class InputField;
class SceneObject;

/// One frame's view of every active UI object: where it lies in game pixels, how opaque it is
/// and whether it takes input, in drawing order. Built by the input pass (for clicks) and by
/// the renderer (for drawing), so both agree on what is where. Building also runs the enabled
/// layout groups.
class UITree {
 public:
  struct Node {
    SceneObject* object = nullptr;
    /// Own frame to game pixels (origin bottom left of the game area, y up).
    Affine2 toGame;
    LocalRect rect;
    float alpha = 1.f;         // product of the canvas groups above
    bool interactable = true;  // every group above is interactable
    bool blocksRaycasts = true;
    /// Game pixels per reference unit of the node's canvas (text is rasterised at that scale).
    float canvasScale = 1.f;
    Graphic* graphic = nullptr;  // the object's graphic, when it has an active one
  };
  /// The nodes of one canvas (or of a nested canvas sorted on its own), in drawing order.
  struct Batch {
    Canvas* canvas = nullptr;
    bool worldSpace = false;
    int sortingOrder = 0;
    int sequence = 0;
    std::vector<int> nodes;  // indices of nodes with a graphic
  };

  /// Rebuilds from the engine's objects. World-space canvases are seen through `worldToGame`
  /// (world units to game pixels, the main camera's view); without it they are skipped.
  void Build(Engine& engine, const std::optional<Affine2>& worldToGame);

  const std::vector<Node>& nodes() const { return nodes_; }
  /// Screen-space batches, lowest sorting order first (ties in tree order).
  const std::vector<Batch>& screenBatches() const { return screen_; }
  /// World-space batches, in tree order (the renderer sorts them with the sprites).
  const std::vector<Batch>& worldBatches() const { return world_; }
  /// Active, enabled buttons and input fields with their node.
  const std::vector<std::pair<Button*, int>>& buttons() const { return buttons_; }
  const std::vector<std::pair<InputField*, int>>& inputFields() const { return fields_; }

  /// The node of an object, or nullptr when it is not an active UI object.
  const Node* Find(const SceneObject& object) const;
  /// The topmost graphic that catches pointers at a game point: screen-space canvases from
  /// the top, then world-space ones. nullptr when nothing does.
  const Node* Raycast(glm::vec2 gamePoint) const;

 private:
  void Visit(SceneObject& o, const Affine2& parentToGame, const LocalRect& parentRect,
             const Node& inherited, int batch, bool root);
  int NewBatch(Canvas& canvas, bool world);

  std::vector<Node> nodes_;
  std::vector<Batch> screen_;
  std::vector<Batch> world_;
  std::vector<Batch> pending_;
  std::vector<std::pair<Button*, int>> buttons_;
  std::vector<std::pair<InputField*, int>> fields_;
  std::vector<int> order_;
};

}  // namespace engine
