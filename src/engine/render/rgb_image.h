#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/result.h"

namespace engine {

/// Pixels, 8 bits a channel, red green blue, rows from the top, no padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  /// The pixel at column x, row y from the top.
  glm::ivec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

/// The PNG of `image`, made in memory; a failure with the reason when it cannot be made.
Result<std::string> EncodePng(const RgbImage& image);

/// Writes a PNG file; a failure with the reason when it cannot. Every step of the write is
/// checked (a full disk fails it) and a failed write leaves no partial file.
Result<void> SavePng(const RgbImage& image, const std::filesystem::path& file);

/// The largest picture file LoadPicture reads.
constexpr std::size_t kMaxPictureBytes = 64 << 20;

/// Reads a PNG (only: the game's own pictures) as 24-bit RGB, alpha dropped; a failure with the
/// reason when it cannot. Only a regular file of at most kMaxPictureBytes is read.
Result<RgbImage> LoadPicture(const std::filesystem::path& file);

}  // namespace engine
