#pragma once

#include <glm/vec4.hpp>

namespace engine {

/// Colour from 0xRRGGBB (red, green, blue and alpha from 0 to 1), opaque unless told.
constexpr glm::vec4 Hex(unsigned rgb, float alpha = 1.f) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
          alpha};
}

}  // namespace engine
