#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/geometry/color.h"
#include "engine/geometry/shape.h"
#include "engine/ui/ui_object.h"

namespace engine {

class Button;
class Engine;
class Image;
class SceneObject;
class Text;

/// The few UI builders and colours the stand-ins' screens are made of (the engine cannot use
/// the game's scene kit). Sizes and offsets are units of the 1080x1920 reference canvas.
namespace standin {

using engine::Hex;

inline constexpr glm::vec4 kInk = Hex(0x1E2630);
inline constexpr glm::vec4 kPaper = Hex(0xFFFFFF);
inline constexpr glm::vec4 kMist = Hex(0xEEF1F4);
inline constexpr glm::vec4 kMuted = Hex(0x6B7684);
inline constexpr glm::vec4 kAccent = Hex(0x30A46C);
inline constexpr glm::vec4 kWarm = Hex(0xF5A623);
inline constexpr glm::vec4 kShade = Hex(0x0B0F14, 0.88f);

// The rectangles are the UI's own (engine/ui/ui_object.h).
using engine::FullRect;
using engine::Rect;
/// As FullRect, a little larger on every side: a backdrop that must reach the game area's edges
/// (aligned shapes are drawn half a pixel up and left, which would leave the last column and
/// row of the frame partly uncovered).
SceneObject& Backdrop(Engine& e, std::string name, SceneObject& parent);
/// A label that takes no clicks, centred unless `left`.
Text& AddLabel(SceneObject& o, std::string text, int size, glm::vec4 color, bool bold = false,
               bool left = false);
/// A shape over the object's rectangle; `catches` says whether it takes pointers.
Image& AddFill(SceneObject& o, Shape shape, glm::vec4 color, bool catches = false);
/// A rounded button with a label on it (the label's object is named "Label").
Button& TextButton(Engine& e, std::string name, SceneObject& parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, std::string label, glm::vec4 color,
                   glm::vec4 labelColor = kPaper, int fontSize = 52);
/// The game's emblem: a rim of `radius` with `pins` pins stuck in it at even angles (their
/// lines run to a centre disc), centred in `parent` at `offset`. The returned object is the rim,
/// so a caller may turn it.
SceneObject& Rim(Engine& e, SceneObject& parent, glm::vec2 offset, float radius, int pins,
                 glm::vec4 color);

}  // namespace standin
}  // namespace engine
