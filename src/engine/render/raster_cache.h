#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <SDL.h>

namespace engine {

/// A raster as the caches hand it out: its coverage bytes (0..255 a pixel, row after row) and,
/// when one was made, a texture of one renderer.
struct CachedRaster {
  SDL_Texture* texture = nullptr;
  const Uint8* coverage = nullptr;  // width x height; lives as long as the cache keeps it
  int width = 0;
  int height = 0;
};

/// Rasters by key, each stamped with the frame it was last handed out in; what has not been
/// used since a given frame is freed with its texture. The frame numbers are the owner's (the
/// shape and text caches count theirs differently); nothing is freed but when asked. Counts
/// the pixels it holds, for an owner that keeps a budget. Owns the textures: must go before
/// the renderer that made them.
template <class Key>
class RasterCache {
 public:
  struct Entry {
    CachedRaster raster;
    std::vector<Uint8> coverage;  // what raster.coverage points into
    std::int64_t lastUsed = 0;
  };

  RasterCache() = default;
  ~RasterCache() {
    for (auto& [key, e] : entries_)
      if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
  }
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  /// The entry of `key`, stamped as used in `frame`; null when there is none.
  Entry* Use(const Key& key, std::int64_t frame) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame;
    return &it->second;
  }
  /// Keeps `entry` under `key` (not there yet), used in `frame`; its raster's coverage is
  /// pointed at the kept bytes (none: null).
  Entry& Add(const Key& key, Entry entry, std::int64_t frame) {
    entry.lastUsed = frame;
    pixels_ += Area(entry);
    Entry& kept = entries_.emplace(key, std::move(entry)).first->second;
    kept.raster.coverage = kept.coverage.empty() ? nullptr : kept.coverage.data();
    return kept;
  }
  /// Frees every entry last used before `frame`; returns how many went.
  std::size_t FreeUnusedSince(std::int64_t frame) {
    std::size_t freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.lastUsed < frame) {
        ++freed;
        pixels_ -= Area(it->second);
        if (it->second.raster.texture) SDL_DestroyTexture(it->second.raster.texture);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    return freed;
  }

  std::size_t size() const { return entries_.size(); }
  /// Pixels of the rasters kept.
  std::int64_t pixels() const { return pixels_; }

 private:
  static std::int64_t Area(const Entry& e) {
    return static_cast<std::int64_t>(e.raster.width) * e.raster.height;
  }

  std::map<Key, Entry> entries_;
  std::int64_t pixels_ = 0;
};

}  // namespace engine
