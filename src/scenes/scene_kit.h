#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/ref.h"
#include "engine/geometry/shape.h"
#include "engine/ui/ui_object.h"
#include "scenes/look.h"

namespace engine {
class AudioSource;
class Button;
class Engine;
class Image;
class SceneObject;
class SpriteRenderer;
class Text;
}  // namespace engine

/// The builders every scene is made of: UI rectangles, texts, images, sprites, world labels,
/// buttons and panels, in the palette and sizes of look.h. UI sizes and offsets are units of
/// the 1080×1920 reference canvas; world sizes are units of the camera.
namespace vorlix::kit {

// The UI's own rectangles (engine/ui/ui_object.h): one anchored and sized, one that fills.
using engine::FullRect;
using engine::Rect;
/// A root UI object over the whole reference rectangle with a screen-space canvas.
engine::SceneObject& ScreenCanvas(engine::Engine& e, std::string name);

/// A centred label that takes no clicks.
engine::Text& AddText(engine::SceneObject& o, std::string text, int size, glm::vec4 color,
                      bool bold = false);
engine::Image& AddImage(engine::SceneObject& o, engine::Shape shape, glm::vec4 color);
/// An image that takes no clicks (decoration).
engine::Image& AddDecor(engine::SceneObject& o, engine::Shape shape, glm::vec4 color);
engine::SpriteRenderer& AddSprite(engine::SceneObject& o, engine::Shape shape, glm::vec2 size,
                                  glm::vec4 color, int order);

/// A label that rides on a world object: a world-space canvas, 100 reference units = 1 world
/// unit, `worldSize` units square.
engine::Text& WorldLabel(engine::Engine& e, std::string name, engine::SceneObject& parent,
                         float worldSize, int fontSize, glm::vec4 color, int order);

/// A disc button with its own canvas (so that a layout group may order it), no face yet.
engine::Button& RoundButton(engine::Engine& e, std::string name, engine::SceneObject& parent,
                            glm::vec4 color);
/// A glyph or short word stretched over `button`, drawn in `color`.
void Glyph(engine::Engine& e, std::string name, engine::SceneObject& button, std::string glyph,
           glm::vec4 color, int size = 96);
/// A rounded button with a label, placed like Rect.
engine::Button& LabelButton(engine::Engine& e, std::string name, engine::SceneObject& parent,
                            glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, std::string label,
                            glm::vec4 color = look::kInk);

/// The game's emblem (look.h), which takes no clicks, `size` reference units square, placed
/// like Rect. Without `hub` the middle is left free (for a label).
engine::SceneObject& RimMark(engine::Engine& e, std::string name, engine::SceneObject& parent,
                             glm::vec2 anchor, glm::vec2 offset, float size, bool hub = true);

/// The scene's "Main Camera" at (0, 2, -10), orthographic size and background of look.h.
engine::SceneObject& MakeCamera(engine::Engine& e);

/// The game's music: the root object "Music" with the music keeper and a looping source of
/// the music, playing. Every scene makes one; the first one made is kept across scene loads
/// and every later copy removes itself as it is created, so one music plays on throughout.
engine::SceneObject& MakeMusic(engine::Engine& e);
/// The source of the music that plays: the one kept from an earlier scene when there is one
/// (this scene's own copy is on its way out), else `own`'s. For a scene's references to it.
engine::AudioSource& TheMusic(engine::Engine& e, engine::SceneObject& own);

/// What a button does when clicked.
using Operation = std::function<void()>;

/// The operation `op` of `target`, held by a handle: a click after `target` is gone stops the
/// program with a message (a wiring error of the scene), never touches freed memory.
template <class T>
Operation Call(T& target, void (T::*op)()) {
  return [t = engine::Ref<T>(target), op] { ((*t).*op)(); };
}

/// One button of a panel: its object's name (the operation it calls, so that scripts and tests
/// can press it), its label, its colour and the operation a click calls.
struct PanelButton {
  std::string name;
  std::string label;
  glm::vec4 color = look::kInk;
  Operation onClick;
};

/// A dialog as the scene declares it: the object's name (the field that refers to it), the
/// title, the body text, and up to three buttons in a row below them, left to right in the
/// order given. The shade covers the whole parent under the card.
struct PanelDescription {
  std::string name;
  std::string title;
  std::string body;
  std::vector<PanelButton> buttons;
  glm::vec4 shade = look::kShade;
};

/// A built panel's parts, for the scene to hand to the components that show, hide or fill
/// them; the buttons in the description's order. Nothing needs to find a part by name later.
struct Panel {
  engine::Ref<engine::SceneObject> root;
  engine::Ref<engine::SceneObject> card;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> body;
  std::vector<engine::Ref<engine::Button>> buttons;
};

/// Builds the dialog `d` under `parent`: a shade over the whole parent, a card with the title,
/// the body and the buttons, each button bound to its operation. It starts hidden: the game
/// shows it. More than three buttons is a scene's error (std::invalid_argument).
Panel MakePanel(engine::Engine& e, engine::SceneObject& parent, PanelDescription d);

}  // namespace vorlix::kit
