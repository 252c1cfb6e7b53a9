#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/geometry/shape.h"
#include "engine/render/raster_cache.h"

namespace engine {

/// Anti-aliased rasters of upright shapes (discs, ellipses, rings, rounded rectangles): each
/// pixel's coverage, 0..255, so one raster serves every colour. On request also as a texture
/// of one renderer, white with the coverage as alpha (the draw tints it with the texture's
/// colour and alpha mods). A raster is the exact pixel size of the shape and is drawn without
/// scaling, so its edges stay feathered over one pixel at any size.
///
/// Rasters unused for `kKeepFrames` frames are freed, and when the rasters hold more than
/// `kPixelBudget` pixels those not used in the current frame go at once. A raster handed out in
/// the current frame is never freed before the next BeginFrame, so a draw list may hold it
/// until it is submitted. Owns its textures; must go before the renderer.
class ShapeCache {
 public:
  /// A shape's raster, in fixed point so that equal keys give equal pictures. The shape fills
  /// the box [phase, phase + size] of the raster (pixels, origin top left).
  struct Key {
    Shape shape = Shape::Disc;
    int width8 = 0;  // the box, in eighths of a pixel
    int height8 = 0;
    int phaseX4 = 0;  // where the box starts inside the first pixel, in quarters (0..3)
    int phaseY4 = 0;
    int param = 0;  // ring: band width in 1/1024 of the radius; rounded: radius in 1/8 px
    bool operator==(const Key&) const = default;
    bool operator<(const Key& o) const {
      return std::tie(shape, width8, height8, phaseX4, phaseY4, param) <
             std::tie(o.shape, o.width8, o.height8, o.phaseX4, o.phaseY4, o.param);
    }
  };
  /// The texture is made only when asked for.
  using Raster = CachedRaster;

  static constexpr std::int64_t kKeepFrames = 120;
  static constexpr std::int64_t kPixelBudget = 8 << 20;
  /// Shapes wider or taller than this many pixels are not rasterised (Get gives no texture).
  static constexpr int kMaxExtent = 2048;

  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  /// Starts a frame: what was handed out before may be freed from now on.
  void BeginFrame();
  /// Frees every raster not handed out since the last BeginFrame; returns how many went.
  std::size_t DropUnused() { return rasters_.FreeUnusedSince(frame_); }
  /// The raster of `key`, made now if needed, with its texture when `texture` is set; an
  /// empty raster when the key is empty or too large, or (with `texture`) when the renderer
  /// cannot make one.
  Raster Get(const Key& key, bool texture);

  /// The coverages of `key`'s raster; empty under the same conditions as Get.
  static std::vector<Uint8> Rasterise(const Key& key, int* width, int* height);

  /// How much of the pixel whose centre is `p` a shape covers (0..1): `p` is relative to the
  /// shape's centre along its own axes, `half` its half extents, `param` the ring's band
  /// fraction or the corner radius, all lengths in pixels. Edges are feathered over a pixel.
  static float Coverage(Shape shape, glm::vec2 p, glm::vec2 half, float param);

  std::size_t size() const { return rasters_.size(); }
  /// How many rasters were ever made (tests watch this stay flat for a still picture).
  std::int64_t rasterCount() const { return rasterCount_; }

 private:
  SDL_Renderer* renderer_;
  RasterCache<Key> rasters_;
  std::int64_t frame_ = 0;
  std::int64_t rasterCount_ = 0;
};

}  // namespace engine
