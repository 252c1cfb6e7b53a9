#pragma once

namespace engine {

/// The procedural shapes that sprites and UI images draw; no image files are needed.
/// Each fills its rectangle: a disc (an ellipse when the rectangle is not square), a ring
/// (a disc with a hole), a rectangle, or a rectangle with rounded corners.
enum class Shape { Rectangle, Disc, Ring, RoundedRectangle };

}  // namespace engine
