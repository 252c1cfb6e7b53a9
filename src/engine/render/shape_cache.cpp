#include "engine/render/shape_cache.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine {

namespace {

// Signed distance in pixels from `p` (relative to the centre) to the edge of the ellipse of
// radii `r`: negative inside. Exact for circles, a first-order estimate for ellipses, which
// is all a one-pixel feather needs.
float EllipseDistance(glm::vec2 p, glm::vec2 r) {
  if (std::abs(r.x - r.y) < 1e-3f) return glm::length(p) - r.x;
  if (r.x <= 0.f || r.y <= 0.f) return 1e6f;
  const float k1 = glm::length(p / r);
  const float k2 = glm::length(p / (r * r));
  if (k2 < 1e-6f) return -std::min(r.x, r.y);
  return k1 * (k1 - 1.f) / k2;
}

float RoundedBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p) - half + glm::vec2{radius};
  return glm::length(glm::max(q, glm::vec2{0.f})) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// Coverage of the pixel whose centre is `d` pixels outside an edge: full one half pixel
// inside, none one half pixel outside. A shape thinner than a pixel (`thickness`) fades by the
// coverage it really has and ramps down from its middle, so it never turns inside out.
float Coverage(float d, float thickness) {
  const float inner = std::min(0.5f, thickness * 0.5f);
  const float fade = std::clamp(thickness, 0.f, 1.f);
  return std::clamp((0.5f - d) / (0.5f + inner), 0.f, 1.f) * fade;
}

}  // namespace

ShapeCache::~ShapeCache() {
  for (auto& [key, e] : entries_)
    if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
}

void ShapeCache::BeginFrame() {
  ++frame_;
  if (frame_ % 60 == 0) Free(frame_ - kKeepFrames);
}

void ShapeCache::Free(std::int64_t olderThan) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed < olderThan) {
      pixels_ -= static_cast<std::int64_t>(it->second.raster.width) * it->second.raster.height;
      if (it->second.raster.texture) SDL_DestroyTexture(it->second.raster.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<Uint32> ShapeCache::Rasterise(const Key& key, int* width, int* height) {
  *width = *height = 0;
  if (key.width8 <= 0 || key.height8 <= 0) return {};
  const glm::vec2 size{static_cast<float>(key.width8) / 8.f,
                       static_cast<float>(key.height8) / 8.f};
  const glm::vec2 phase{static_cast<float>(key.phaseX4) / 4.f,
                        static_cast<float>(key.phaseY4) / 4.f};
  const int w = static_cast<int>(std::ceil(phase.x + size.x));
  const int h = static_cast<int>(std::ceil(phase.y + size.y));
  if (w > kMaxExtent || h > kMaxExtent) return {};
  const glm::vec2 centre = phase + size * 0.5f;
  const glm::vec2 radius = size * 0.5f;
  const float thickness = std::min(size.x, size.y);
  const float band = std::clamp(static_cast<float>(key.param) / 1024.f, 0.f, 1.f);
  const float corner =
      std::clamp(static_cast<float>(key.param) / 8.f, 0.f, std::min(radius.x, radius.y));

  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const glm::vec2 p = glm::vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} -
                          centre;
      float c = 0.f;
      switch (key.shape) {
        case Shape::Disc:
          c = Coverage(EllipseDistance(p, radius), thickness);
          break;
        case Shape::Ring: {
          // The band is what the outer disc covers and the hole does not.
          const float outer = Coverage(EllipseDistance(p, radius), thickness);
          const float hole = std::clamp(0.5f - EllipseDistance(p, radius * (1.f - band)), 0.f, 1.f);
          c = std::max(outer - hole, 0.f);
          break;
        }
        case Shape::RoundedRectangle:
          c = Coverage(RoundedBoxDistance(p, radius, corner), thickness);
          break;
        case Shape::Rectangle:
          c = Coverage(RoundedBoxDistance(p, radius, 0.f), thickness);
          break;
      }
      const auto alpha = static_cast<Uint32>(std::lround(c * 255.f));
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
             static_cast<std::size_t>(x)] = (alpha << 24) | 0x00FFFFFFu;
    }
  }
  *width = w;
  *height = h;
  return pixels;
}

ShapeCache::Raster ShapeCache::Get(const Key& key) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.raster;
  }
  int w = 0, h = 0;
  const std::vector<Uint32> pixels = Rasterise(key, &w, &h);
  if (pixels.empty()) return {};
  const std::int64_t area = static_cast<std::int64_t>(w) * h;
  if (pixels_ + area > kPixelBudget) Free(frame_);
  Entry e;
  e.lastUsed = frame_;
  e.raster.texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!e.raster.texture) return {};
  if (SDL_UpdateTexture(e.raster.texture, nullptr, pixels.data(), w * 4) != 0) {
    SDL_DestroyTexture(e.raster.texture);
    return {};
  }
  SDL_SetTextureBlendMode(e.raster.texture, SDL_BLENDMODE_BLEND);
  e.raster.width = w;
  e.raster.height = h;
  pixels_ += area;
  ++rasterCount_;
  entries_.emplace(key, e);
  return e.raster;
}

}  // namespace engine
