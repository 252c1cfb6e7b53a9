#pragma once

#include <glm/vec4.hpp>

#include "engine/geometry/color.h"

namespace vorlix::look {

using engine::Hex;

// Palette.
inline constexpr glm::vec4 kBackground = Hex(0xEEF1F4);
inline constexpr glm::vec4 kInk = Hex(0x1E2630);
inline constexpr glm::vec4 kFail = Hex(0xE5484D);
inline constexpr glm::vec4 kSuccess = Hex(0x30A46C);
inline constexpr glm::vec4 kPaper = Hex(0xFFFFFF);
inline constexpr glm::vec4 kMuted = Hex(0x6B7684);
inline constexpr glm::vec4 kShade = Hex(0x1E2630, 0.82f);

// World sizes, in units of the camera (orthographic size 20: the view is 40 units high).
inline constexpr float kOrthographicSize = 20.f;
/// Diameter of a pin's head; the column's spacing becomes 1.1 times this. The fullest rim of
/// the levels (15 pins on the smallest rim, 0.58 units apart when evenly spread) decides it:
/// this is the largest head with which the bot still wins every level.
inline constexpr float kPinHead = 0.42f;
inline constexpr float kCenterDisc = 1.8f;
/// A rim pin's line, from the pin toward the centre. The pin's line is scaled 500 long and
/// LINE_WIDHT wide, so its native size is the drawn size divided by those.
inline constexpr float kLineLength = 2.1f;
inline constexpr float kLineWidth = 0.08f;

/// The game's emblem, a small picture of the game: a ring with pins in its rim (the first, at
/// the top, green) around a hub. Sizes are units of a box `kEmblemBox` wide, the ring filling
/// it; the intro shows it and the window's icon is drawn from it.
inline constexpr float kEmblemBox = 480.f;
inline constexpr float kEmblemRingThickness = 0.025f;  // of the ring's radius
inline constexpr float kEmblemHub = 150.f;
inline constexpr float kEmblemPin = 54.f;
inline constexpr int kEmblemPins = 7;
/// Degrees of pin `i` about the centre, counterclockwise from the right; the first at the top.
constexpr float EmblemPinAngle(int i) {
  return 90.f + 360.f / static_cast<float>(kEmblemPins) * static_cast<float>(i);
}

}  // namespace vorlix::look
