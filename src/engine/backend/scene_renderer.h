#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <SDL.h>

#include "engine/backend/letterbox.h"
#include "engine/render/draw_list.h"
#include "engine/render/shape_cache.h"
#include "engine/render/text_cache.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_tree.h"

namespace engine {

class Engine;
class Text;

/// Draws one frame of an engine on an SDL renderer: the game area's background (the main
/// camera's colour; black without a camera), the sprites and world-space canvases by sorting
/// order, then the screen-space canvases by sorting order. Outside the game area the target is
/// black. Holds the text and shape rasters of that renderer. It puts render/'s sprites and
/// ui/'s canvases into one draw list, so it lives above both.
class SceneRenderer {
 public:
  /// `target` (may be null) is the surface a software `renderer` draws into: with it, shapes
  /// and text are blended into its pixels directly (see DrawList).
  explicit SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws into the target; `area` is where the game lies in it.
  void Draw(Engine& engine, const GameRect& area);

  /// Frees the text and shape rasters and the pictures that the frame drawn last did not use;
  /// returns how many.
  std::size_t DropUnusedRasters();

  const TextCache& texts() const { return *texts_; }
  const ShapeCache& shapes() const { return shapes_; }
  const DrawList& drawList() const { return list_; }

 private:
  void DrawBatch(const UITree::Batch& batch, const Affine2& flip, std::int64_t frame);
  /// The texture of a raw image's pixels, uploaded at its first use.
  SDL_Texture* PictureTexture(const std::shared_ptr<const RawImage::Pixels>& pixels,
                              std::int64_t frame);
  /// Drops the textures of pictures that are gone or were not drawn for a while.
  void SweepPictures(std::int64_t frame);

  struct Picture {
    std::weak_ptr<const RawImage::Pixels> source;
    SDL_Texture* texture = nullptr;
    std::int64_t lastUsed = 0;
  };
  /// The pixel size at which a best-fit text fits `box` (pixels): the largest from the text's
  /// own size down to its smallest.
  int BestFit(const Text& text, const TextCache::Key& key, glm::vec2 box, float scale);

  SDL_Renderer* renderer_;
  std::unique_ptr<TextCache> texts_;
  ShapeCache shapes_;
  DrawList list_;  // draws with shapes_, so it comes after it
  UITree ui_;
  std::map<const RawImage::Pixels*, Picture> pictures_;
  std::int64_t lastDrawn_ = 0;  // the engine frame drawn last
};

}  // namespace engine
