#include "scenes/game_icon.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/look.h"

namespace vorlix {

namespace {

// Samples per pixel along each axis: 16 samples smooth the edges well at icon sizes.
constexpr int kSamples = 4;
// Of the icon's side: the rounded square's corner radius, and how much of the side the
// emblem (with the pins that stand out of its ring) takes.
constexpr float kCorner = 0.2f;
constexpr float kEmblemShare = 0.8f;
// The maskable form keeps the emblem inside the launchers' safe circle with a margin.
constexpr float kMaskableEmblemShare = 0.6f;

// The colour at point p (units of the emblem's box, centre at 0, y up); alpha 0 outside.
// `band`: the ring's width, at least a pixel and a half so that small icons still show it.
glm::vec4 EmblemAt(glm::vec2 p, float half, float corner, float band) {
  glm::vec4 c{0.f};
  // The rounded square behind the emblem.
  const glm::vec2 q = glm::abs(p) - glm::vec2(half - corner);
  const float out = glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - corner;
  if (out > 0.f) return c;
  c = look::kBackground;
  const float rim = look::kEmblemBox / 2.f;
  const float r = glm::length(p);
  if (r <= rim && r >= rim - band) c = look::kInk;
  if (r <= look::kEmblemHub / 2.f) c = look::kInk;
  for (int i = 0; i < look::kEmblemPins; ++i) {
    const float a = glm::radians(look::EmblemPinAngle(i));
    const glm::vec2 at{std::cos(a) * rim, std::sin(a) * rim};
    if (glm::distance(p, at) <= look::kEmblemPin / 2.f) c = i == 0 ? look::kSuccess : look::kInk;
  }
  return c;
}

}  // namespace

engine::RgbaImage GameIcon(int size, IconForm form) {
  engine::RgbaImage img;
  if (size <= 0) return img;
  img.width = img.height = size;
  img.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  // The emblem with its outer pins spans the box plus one pin.
  const float span = look::kEmblemBox + look::kEmblemPin;
  const bool maskable = form == IconForm::Maskable;
  const float unitsPerPixel =
      span / ((maskable ? kMaskableEmblemShare : kEmblemShare) * static_cast<float>(size));
  const float half = static_cast<float>(size) * 0.5f * unitsPerPixel;
  const float corner = maskable ? 0.f : kCorner * 2.f * half;
  const float band =
      std::max(look::kEmblemBox / 2.f * look::kEmblemRingThickness, 1.5f * unitsPerPixel);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      glm::vec4 sum{0.f};  // colours weighted by their alpha, and the alpha
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const glm::vec2 px{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                             static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples};
          const glm::vec2 p{(px.x - static_cast<float>(size) * 0.5f) * unitsPerPixel,
                            (static_cast<float>(size) * 0.5f - px.y) * unitsPerPixel};
          const glm::vec4 c = EmblemAt(p, half, corner, band);
          sum += glm::vec4(glm::vec3(c) * c.a, c.a);
        }
      }
      sum /= static_cast<float>(kSamples * kSamples);
      const glm::vec3 rgb = sum.a > 0.f ? glm::vec3(sum) / sum.a : glm::vec3(0.f);
      std::uint8_t* out =
          &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                       static_cast<std::size_t>(x)) *
                      4];
      for (int k = 0; k < 3; ++k)
        out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.f, 1.f) * 255.f));
      out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.a, 0.f, 1.f) * 255.f));
    }
  }
  return img;
}

}  // namespace vorlix
