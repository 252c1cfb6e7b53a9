#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

/// A picture given as pixels (a screenshot shown small), stretched over the object's
/// rectangle and tinted by the graphic's colour. The pixels are shared and never change: a new
/// picture is a new `Pixels`, which the renderer uploads once and keeps while it is shown.
class RawImage : public Graphic {
 public:
  /// 8 bits a channel, red green blue, rows from the top, no padding.
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
  };

  const std::shared_ptr<const Pixels>& pixels() const { return pixels_; }
  void SetPixels(std::shared_ptr<const Pixels> pixels) { pixels_ = std::move(pixels); }

 private:
  std::shared_ptr<const Pixels> pixels_;
};

}  // namespace engine
