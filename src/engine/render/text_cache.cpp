/*
 * Turns text into a white texture plus alpha bytes with SDL_ttf and keeps the result by key, so
 * that repeated Get calls reuse it. Measure and FitSize ask only the font for sizes and add
 * nothing to the cache, so a caller can choose a pixel size before calling Get. The caller
 * supplies the frame numbers, and the freeing methods compare against them, so all calls must
 * count frames the same way.
 */
#include "engine/render/text_cache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The alpha of every pixel of a 32-bit surface; empty for other formats.
std::vector<Uint8> Alphas(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  // Locking comes last in the test, so the early return never leaves a locked surface behind.
  if (f->BytesPerPixel != 4 || f->Amask == 0 || SDL_LockSurface(surface) != 0) return {};
  std::vector<Uint8> out(static_cast<std::size_t>(surface->w) *
                         static_cast<std::size_t>(surface->h));
  for (int y = 0; y < surface->h; ++y) {
    // Rows are found by the pitch in bytes, since a row may be longer than its pixels.
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                        static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w) +
          static_cast<std::size_t>(x)] = static_cast<Uint8>((row[x] & f->Amask) >> f->Ashift);
  }
  SDL_UnlockSurface(surface);
  return out;
}

}  // namespace

TextCache::Raster TextCache::Get(const Key& key, std::int64_t frame) {
  if (key.text.empty() || key.pixelSize <= 0) return {};
  if (RasterCache<Key>::Entry* found = rasters_.Use(key, frame)) return found->raster;
  RasterCache<Key>::Entry e;
  if (TTF_Font* font = fonts_.Get(key.pixelSize, key.bold)) {
    // Alignment is a setting of the font rather than of the render call, so it is set each time;
    // an earlier key may have left another one.
    TTF_SetFontWrappedAlign(font, key.lineAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                  : key.lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    // A width of 0 breaks only at newlines. A negative one would turn into a huge unsigned number,
    // hence the clamp.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, key.text.c_str(), white, static_cast<Uint32>(std::max(key.wrapWidth, 0)));
    if (surface) {
      e.raster.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.raster.width = surface->w;
      e.raster.height = surface->h;
      e.coverage = Alphas(surface);
      SDL_FreeSurface(surface);
      if (e.raster.texture) SDL_SetTextureBlendMode(e.raster.texture, SDL_BLENDMODE_BLEND);
      // Counts every rendered surface, even if its texture could not be made.
      ++rasterCount_;
    }
  }
  // A failed raster is remembered too, so a bad text costs one attempt, not one per frame.
  return rasters_.Add(key, std::move(e), frame).raster;
}

std::pair<int, int> TextCache::Measure(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* font = pixelSize > 0 ? fonts_.Get(pixelSize, bold) : nullptr;
  if (!font || text.empty()) return {0, 0};
  int width = 0, lines = 0;
  // The `<=` counts the empty line after a final newline: "a\n" has size 2, the second pass starts
  // at 2, and the result is two lines.
  for (std::size_t start = 0; start <= text.size(); ++lines) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int w = 0, h = 0;
    // Empty lines are not measured but still add to the height.
    if (end > start && TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0)
      width = std::max(width, w);
    start = end + 1;
  }
  return {width, lines * TTF_FontLineSkip(font)};
}

int TextCache::FitSize(const std::string& text, bool bold, int largest, int smallest,
                       glm::vec2 box) {
  int size = largest;
  while (size > smallest) {
    const auto [w, h] = Measure(text, size, bold);
    // A width of 0 means there is nothing to fit, such as empty text or no font, and the current
    // size stands.
    if (w <= 0 || (static_cast<float>(w) <= box.x && static_cast<float>(h) <= box.y)) break;
    // Glyphs scale about linearly with the size: jump near the answer, then step down.
    const float fit =
        std::min(box.x / static_cast<float>(w), box.y / static_cast<float>(std::max(h, 1)));
    // At size 40, a text 200 wide in a box 100 wide gives a fit of 0.5 and a next size of 20. The
    // cap of `size - 1` makes every pass shrink, so the loop ends even when rounding would keep
    // the size.
    size = std::max(
        smallest, std::min(size - 1, static_cast<int>(std::floor(static_cast<float>(size) * fit))));
  }
  return size;
}

std::size_t TextCache::DropUnusedSince(std::int64_t frame) {
  return rasters_.FreeUnusedSince(frame);
}

void TextCache::Sweep(std::int64_t frame) {
  rasters_.FreeUnusedSince(frame - kKeepFrames);
}

}  // namespace engine
