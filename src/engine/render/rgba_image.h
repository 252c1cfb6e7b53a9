#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

/// Pixels with transparency, 8 bits a channel, red green blue alpha, rows from the top, no
/// padding, not premultiplied: icons and other pictures that sit on something else.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

/// Writes a PNG file with its alpha; a failure with the reason when it cannot.
Result<void> SavePng(const RgbaImage& image, const std::filesystem::path& file);

}  // namespace engine
