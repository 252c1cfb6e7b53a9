#include "engine/render/text_cache.h"

#include <algorithm>

namespace engine {

TextCache::~TextCache() {
  for (auto& [key, e] : entries_)
    if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
}

TextCache::Raster TextCache::Get(const Key& key, std::int64_t frame) {
  if (key.text.empty() || key.pixelSize <= 0) return {};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame;
    return it->second.raster;
  }
  Entry e;
  e.lastUsed = frame;
  if (TTF_Font* font = fonts_.Get(key.pixelSize, key.bold)) {
    TTF_SetFontWrappedAlign(font, key.lineAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                  : key.lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, key.text.c_str(), white, static_cast<Uint32>(std::max(key.wrapWidth, 0)));
    if (surface) {
      e.raster.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.raster.width = surface->w;
      e.raster.height = surface->h;
      SDL_FreeSurface(surface);
      if (e.raster.texture) SDL_SetTextureBlendMode(e.raster.texture, SDL_BLENDMODE_BLEND);
      ++rasterCount_;
    }
  }
  // A failed raster is remembered too, so a bad text costs one attempt, not one per frame.
  entries_.emplace(key, e);
  return e.raster;
}

void TextCache::Sweep(std::int64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame - it->second.lastUsed > kKeepFrames) {
      if (it->second.raster.texture) SDL_DestroyTexture(it->second.raster.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
