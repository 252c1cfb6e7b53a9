#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>

#include <SDL_image.h>

#include "engine/render/rgb_image.h"

namespace vorlix_test {

/// A PNG file as written: its pixels when it is 8-bit RGB without alpha, nothing otherwise
/// (or when it cannot be read).
inline std::optional<engine::RgbImage> ReadRgbPng(const std::filesystem::path& file) {
  SDL_Surface* s = IMG_Load(file.string().c_str());
  if (!s) return std::nullopt;
  std::optional<engine::RgbImage> out;
  if (s->format->format == SDL_PIXELFORMAT_RGB24) {
    engine::RgbImage image;
    image.width = s->w;
    image.height = s->h;
    image.pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 3);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
      std::copy(row, row + s->w * 3,
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 3);
    }
    out = std::move(image);
  }
  SDL_FreeSurface(s);
  return out;
}

}  // namespace vorlix_test
