#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/render/font_library.h"
#include "engine/render/raster_cache.h"

namespace engine {

/// Rasterised texts as textures of one renderer, white on transparent (the draw tints them),
/// and their alpha as bytes (for drawing straight into a software target).
/// A text is rasterised once per distinct content and kept while it is drawn; textures unused
/// for `kKeepFrames` frames are freed. Owns its textures; must go before the renderer.
class TextCache {
 public:
  using Raster = CachedRaster;
  /// 0 left, 1 centre, 2 right: how the lines of a block line up.
  struct Key {
    std::string text;
    int pixelSize = 0;
    int wrapWidth = 0;  // 0: break only at newlines
    int lineAlign = 0;
    bool bold = false;
    bool operator==(const Key&) const = default;
    bool operator<(const Key& o) const {
      return std::tie(pixelSize, wrapWidth, lineAlign, bold, text) <
             std::tie(o.pixelSize, o.wrapWidth, o.lineAlign, o.bold, o.text);
    }
  };

  static constexpr std::int64_t kKeepFrames = 300;

  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The raster of `key`, made now if needed; an empty raster for empty text or without fonts.
  Raster Get(const Key& key, std::int64_t frame);
  /// Width and height in pixels of `text` laid out at `pixelSize` with lines broken only at
  /// newlines, without rasterising it; zero without fonts.
  std::pair<int, int> Measure(const std::string& text, int pixelSize, bool bold);
  /// The largest pixel size from `largest` down to `smallest` at which `text` (lines broken
  /// only at newlines) fits `box` (pixels); `smallest` when none does.
  int FitSize(const std::string& text, bool bold, int largest, int smallest, glm::vec2 box);
  /// Frees what has not been used for a while.
  void Sweep(std::int64_t frame);
  /// Frees every raster not used in `frame` or later; returns how many went.
  std::size_t DropUnusedSince(std::int64_t frame);

  std::size_t size() const { return rasters_.size(); }
  /// How many rasters were ever made (tests and benchmarks watch this stay flat).
  std::int64_t rasterCount() const { return rasterCount_; }

 private:
  SDL_Renderer* renderer_;
  FontLibrary fonts_;
  RasterCache<Key> rasters_;
  std::int64_t rasterCount_ = 0;
};

}  // namespace engine
