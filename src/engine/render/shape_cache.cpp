#include "engine/render/shape_cache.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/geometry/fast_round.h"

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
float EdgeCoverage(float d, float thickness) {
  const float inner = std::min(0.5f, thickness * 0.5f);
  const float fade = std::clamp(thickness, 0.f, 1.f);
  return std::clamp((0.5f - d) / (0.5f + inner), 0.f, 1.f) * fade;
}

}  // namespace

void ShapeCache::BeginFrame() {
  ++frame_;
  if (frame_ % 60 == 0) rasters_.FreeUnusedSince(frame_ - kKeepFrames);
}

float ShapeCache::Coverage(Shape shape, glm::vec2 p, glm::vec2 half, float param) {
  const float thickness = 2.f * std::min(half.x, half.y);
  switch (shape) {
    case Shape::Disc:
      return EdgeCoverage(EllipseDistance(p, half), thickness);
    case Shape::Ring: {
      // The band is what the outer disc covers and the hole does not.
      const float outer = EdgeCoverage(EllipseDistance(p, half), thickness);
      const float band = std::clamp(param, 0.f, 1.f);
      const float hole = std::clamp(0.5f - EllipseDistance(p, half * (1.f - band)), 0.f, 1.f);
      return std::max(outer - hole, 0.f);
    }
    case Shape::RoundedRectangle:
      return EdgeCoverage(
          RoundedBoxDistance(p, half, std::clamp(param, 0.f, std::min(half.x, half.y))), thickness);
    case Shape::Rectangle:
      return EdgeCoverage(RoundedBoxDistance(p, half, 0.f), thickness);
  }
  return 0.f;
}

std::vector<Uint8> ShapeCache::Rasterise(const Key& key, int* width, int* height) {
  *width = *height = 0;
  if (key.width8 <= 0 || key.height8 <= 0) return {};
  const glm::vec2 size{static_cast<float>(key.width8) / 8.f, static_cast<float>(key.height8) / 8.f};
  const glm::vec2 phase{static_cast<float>(key.phaseX4) / 4.f,
                        static_cast<float>(key.phaseY4) / 4.f};
  const int w = static_cast<int>(std::ceil(phase.x + size.x));
  const int h = static_cast<int>(std::ceil(phase.y + size.y));
  if (w > kMaxExtent || h > kMaxExtent) return {};
  const glm::vec2 centre = phase + size * 0.5f;
  const glm::vec2 half = size * 0.5f;
  const float param = key.shape == Shape::Ring ? static_cast<float>(key.param) / 1024.f
                                               : static_cast<float>(key.param) / 8.f;
  std::vector<Uint8> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const glm::vec2 p =
          glm::vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - centre;
      coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
               static_cast<std::size_t>(x)] =
          static_cast<Uint8>(FastRound(Coverage(key.shape, p, half, param) * 255.f));
    }
  }
  *width = w;
  *height = h;
  return coverage;
}

ShapeCache::Raster ShapeCache::Get(const Key& key, bool texture) {
  RasterCache<Key>::Entry* found = rasters_.Use(key, frame_);
  if (!found) {
    int w = 0, h = 0;
    std::vector<Uint8> coverage = Rasterise(key, &w, &h);
    if (coverage.empty()) return {};
    const std::int64_t area = static_cast<std::int64_t>(w) * h;
    if (rasters_.pixels() + area > kPixelBudget) rasters_.FreeUnusedSince(frame_);
    RasterCache<Key>::Entry e;
    e.coverage = std::move(coverage);
    e.raster.width = w;
    e.raster.height = h;
    ++rasterCount_;
    found = &rasters_.Add(key, std::move(e), frame_);
  }
  auto& e = *found;
  if (texture && !e.raster.texture) {
    const int w = e.raster.width, h = e.raster.height;
    std::vector<Uint32> argb(e.coverage.size());
    for (std::size_t i = 0; i < argb.size(); ++i)
      argb[i] = (Uint32{e.coverage[i]} << 24) | 0x00FFFFFFu;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return {};
    if (SDL_UpdateTexture(t, nullptr, argb.data(), w * 4) != 0) {
      SDL_DestroyTexture(t);
      return {};
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e.raster.texture = t;
  }
  return e.raster;
}

}  // namespace engine
