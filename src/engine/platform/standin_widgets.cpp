#include "engine/platform/standin_widgets.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::standin {

SceneObject& Backdrop(Engine& e, std::string name, SceneObject& parent) {
  SceneObject& o = FullRect(e, std::move(name), parent);
  o.transformAs<RectTransform>()->sizeDelta = {8.f, 8.f};
  return o;
}

Text& AddLabel(SceneObject& o, std::string text, int size, glm::vec4 color, bool bold, bool left) {
  auto& t = o.AddComponent<Text>();
  t.SetText(std::move(text));
  t.fontSize = size;
  t.SetColor(color);
  t.alignment = left ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter;
  t.fontStyle = bold ? Text::Style::Bold : Text::Style::Normal;
  // Lets a press on the text reach the fill behind it, which is what makes a button's label
  // clickable.
  t.raycastTarget = false;
  return t;
}

Image& AddFill(SceneObject& o, Shape shape, glm::vec4 color, bool catches) {
  auto& i = o.AddComponent<Image>();
  i.shape = shape;
  i.SetColor(color);
  i.raycastTarget = catches;
  return i;
}

Button& TextButton(Engine& e, std::string name, SceneObject& parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, std::string label, glm::vec4 color,
                   glm::vec4 labelColor, int fontSize) {
  SceneObject& o = Rect(e, std::move(name), parent, anchor, offset, size);
  // Half the height as radius rounds the ends fully: a button 120 high gets corners of 60.
  AddFill(o, Shape::RoundedRectangle, color, true).cornerRadius = size.y / 2.f;
  auto& button = o.AddComponent<Button>();
  AddLabel(FullRect(e, "Label", o), std::move(label), fontSize, labelColor, true);
  return button;
}

SceneObject& Rim(Engine& e, SceneObject& parent, glm::vec2 offset, float radius, int pins,
                 glm::vec4 color) {
  const float pin = radius * 0.16f;
  SceneObject& rim = Rect(e, "Rim", parent, {0.5f, 0.5f}, offset, glm::vec2(2.f * radius));
  // Lines first, so the centre disc and the pins cover their ends.
  for (int i = 0; i < pins; ++i) {
    const float angle = 360.f * static_cast<float>(i) / static_cast<float>(pins);
    // The arm has no size and sits at the rim's centre. Turning it swings its line and pin around,
    // so both are laid out as if pointing straight up. With 8 pins the arms stand 45 degrees
    // apart.
    SceneObject& arm = Rect(e, "Arm", rim, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    arm.transform().SetLocalAngle(angle);
    // For radius 100 the line runs from 24 to 100. The centre disc reaches out to 31 and the pin
    // spans 93.6 to 109.6, so both ends are hidden.
    SceneObject& line =
        Rect(e, "Line", arm, {0.5f, 0.5f}, {0.f, radius * 0.62f}, {pin * 0.22f, radius * 0.76f});
    AddFill(line, Shape::Rectangle, color);
    SceneObject& head =
        Rect(e, "Pin", arm, {0.5f, 0.5f}, {0.f, radius + pin * 0.1f}, glm::vec2(pin));
    AddFill(head, Shape::Disc, color);
  }
  SceneObject& ring = FullRect(e, "Ring", rim);
  AddFill(ring, Shape::Ring, color).ringThickness = 0.05f;
  SceneObject& centre = Rect(e, "Centre", rim, {0.5f, 0.5f}, {0.f, 0.f}, glm::vec2(radius * 0.62f));
  AddFill(centre, Shape::Disc, color);
  return rim;
}

}  // namespace engine::standin
