#pragma once

#include <cmath>

namespace engine {

/// std::lround of a float, the same value for every input (halves away from zero), without
/// the library call for the values the drawing code rounds by the million: those within the
/// range of an int, whose fraction a subtraction gives exactly.
inline long FastRound(float v) {
  if (!(std::abs(v) < 2147483520.f)) return std::lround(v);  // large, infinite or NaN
  const int whole = static_cast<int>(v);                     // towards zero
  const float fraction = v - static_cast<float>(whole);
  return static_cast<long>(whole) + (fraction >= 0.5f ? 1 : 0) - (fraction <= -0.5f ? 1 : 0);
}

}  // namespace engine
