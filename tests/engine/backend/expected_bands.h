#pragma once

#include <algorithm>
#include <map>

#include <SDL.h>

#include "engine/render/rgb_image.h"

namespace engine::testing {

/// What a display should show at (x, y) around a game area of `img`'s size at (ax, ay): in
/// the area the picture's pixel, outside it the band's colour, which is the colour most of the
/// picture's pixels along the edge the band adjoins have (0xRRGGBB).
class ExpectedBands {
 public:
  ExpectedBands(const RgbImage& img, int ax, int ay) : img_(img), ax_(ax), ay_(ay) {
    std::map<Uint32, int> top, bottom, left, right;
    for (int x = 0; x < img.width; ++x) {
      ++top[Rgb(x, 0)];
      ++bottom[Rgb(x, img.height - 1)];
    }
    for (int y = 0; y < img.height; ++y) {
      ++left[Rgb(0, y)];
      ++right[Rgb(img.width - 1, y)];
    }
    top_ = Most(top);
    bottom_ = Most(bottom);
    left_ = Most(left);
    right_ = Most(right);
  }

  Uint32 At(int x, int y) const {
    const int gx = x - ax_, gy = y - ay_;
    if (gy < 0) return top_;
    if (gy >= img_.height) return bottom_;
    if (gx < 0) return left_;
    if (gx >= img_.width) return right_;
    return Rgb(gx, gy);
  }

 private:
  Uint32 Rgb(int x, int y) const {
    const glm::ivec3 c = img_.at(x, y);
    return (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
  }
  static Uint32 Most(const std::map<Uint32, int>& count) {
    return std::max_element(count.begin(), count.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  }

  const RgbImage& img_;
  int ax_, ay_;
  Uint32 top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
};

}  // namespace engine::testing
