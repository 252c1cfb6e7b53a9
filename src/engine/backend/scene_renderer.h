#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/render/draw_list.h"
#include "engine/render/raster_bands.h"
#include "engine/render/rect_set.h"
#include "engine/render/shape_cache.h"
#include "engine/render/text_cache.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_tree.h"

namespace engine {

class Button;
class Camera;
class Engine;
class Graphic;

/// Records one frame of an engine as a draw list, and draws it on demand into a 32-bit
/// ARGB8888 target the size of the game area, through the software renderer on that target:
/// the game area's background (the main camera's colour; black without a camera), the sprites
/// and world-space canvases by sorting order, then the screen-space canvases by sorting order;
/// the button that has the UI's focus (UIEventSystem) gets a halo under it.
/// A frame recorded but never drawn costs no pixel or text work. Drawing redraws only the part
/// of the target where the frame differs from the one drawn there before. Holds the text and
/// shape rasters and the pictures' textures of that renderer. It puts render/'s sprites and
/// ui/'s canvases into one draw list, so it lives above both.
class SceneRenderer {
 public:
  /// `target` (not owned) is the surface the software `renderer` (not owned) draws into; both
  /// must outlive this.
  SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Records what the engine shows now. Nothing is drawn yet.
  void Record(Engine& engine);
  /// Draws the frame recorded last into the target, unless it is there already. Returns the
  /// parts of the target redrawn: none when nothing was (valid until the next Rasterise). With
  /// `before`, the target's pixels in those parts are first copied there, part after part and
  /// row after row (to tell what the redraw changed).
  const RectSet& Rasterise(std::vector<Uint32>* before = nullptr);
  /// A frame has been recorded.
  bool recorded() const { return recorded_; }
  /// Every frame drawn redraws the whole target, not only where it differs from the one
  /// before (benchmarks time whole frames this way).
  void SetRedrawWhole(bool on) { redrawWhole_ = on; }

  /// Frees what the frames on hand do not use, and returns how many went: the shape rasters
  /// and pictures that the frame recorded last did not take (those are taken as it is
  /// recorded), and the text rasters that the frame drawn last did not use (texts are looked
  /// up only when a frame is drawn, so a frame recorded since makes none again that way).
  std::size_t DropUnusedRasters();

  const TextCache& texts() const { return *texts_; }
  const ShapeCache& shapes() const { return shapes_; }
  /// The frame recorded last.
  const DrawList& drawList() const { return lists_[current_]; }

 private:
  void RecordWorld(Engine& engine, const Camera& camera, const Affine2& flip, DrawList& list);
  void DrawBatch(DrawList& list, const UITree::Batch& batch, const Affine2& flip);
  /// The focused button's halo, under its graphic `g` drawn with `m`.
  void DrawFocus(DrawList& list, const UITree::Node& n, const Affine2& m, const Graphic* g);
  struct Picture {
    std::weak_ptr<const RawImage::Pixels> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t id = 0;  // never given to another picture, so that draw lists can compare
    std::int64_t lastUsed = 0;
  };
  /// The picture of a raw image's pixels, uploaded at its first use; null when it cannot be.
  const Picture* PictureOf(const std::shared_ptr<const RawImage::Pixels>& pixels);
  /// Drops the textures of pictures that are gone or were not recorded for a while.
  void SweepPictures();

  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  std::unique_ptr<TextCache> texts_;
  ShapeCache shapes_;
  RasterBands bands_;
  // Two lists, both drawing with shapes_, texts_ and bands_ (so they come after them): the
  // frame in the target and the one recorded since, compared to redraw only what changed.
  DrawList lists_[2];
  RectSet redrawn_;    // what the last Rasterise redrew
  int current_ = 0;    // the list recorded last
  int inTarget_ = -1;  // the list whose pixels the target holds; -1: none yet
  bool recorded_ = false;
  bool redrawWhole_ = false;
  std::int64_t frame_ = 0;      // of the frame recorded last
  std::int64_t drawn_ = -1;     // of the frame drawn last; -1: none yet
  std::int64_t lastSweep_ = 0;  // when the text cache was last swept
  UITree ui_;
  const Button* focused_ = nullptr;  // the UI's focused button, as of the frame recorded
  std::map<const RawImage::Pixels*, Picture> pictures_;
  std::uint64_t nextPicture_ = 1;
};

}  // namespace engine
