#pragma once

#include <cstdint>
#include <memory>

#include <SDL.h>

#include "engine/render/draw_list.h"
#include "engine/render/letterbox.h"
#include "engine/render/text_cache.h"
#include "engine/ui/ui_tree.h"

namespace engine {

class Engine;

/// Draws one frame of an engine on an SDL renderer: the game area's background (the main
/// camera's colour; black without a camera), the sprites and world-space canvases by sorting
/// order, then the screen-space canvases by sorting order. Outside the game area the target is
/// black. Holds the text rasters of that renderer.
class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws into the target; `area` is where the game lies in it.
  void Draw(Engine& engine, const GameRect& area);

  const TextCache& texts() const { return *texts_; }
  const DrawList& drawList() const { return list_; }

 private:
  void DrawBatch(const UITree::Batch& batch, const Affine2& flip, std::int64_t frame);

  SDL_Renderer* renderer_;
  std::unique_ptr<TextCache> texts_;
  DrawList list_;
  UITree ui_;
};

}  // namespace engine
