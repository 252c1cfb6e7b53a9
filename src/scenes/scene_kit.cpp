/*
 * Assembles scene objects from engine components in layers: small helpers add one text, image or
 * sprite to an object, and the button, emblem and panel builders stack those helpers on nested
 * rectangles. The builders return references into the objects they make, so a caller can go on
 * adjusting colours, texts or listeners after the call. MakePanel sits on top, joining a shade, a
 * card, two texts and a row of LabelButtons. MakeMusic and TheMusic belong together: the first
 * makes a scene's own copy, the second picks the copy that other components should refer to.
 */
#include "scenes/scene_kit.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <glm/trigonometric.hpp>

#include "audio/music_player.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"

namespace vorlix::kit {

using engine::Engine;
using engine::SceneObject;

SceneObject& ScreenCanvas(Engine& e, std::string name) {
  SceneObject& o = engine::CreateUIObject(e, std::move(name));
  o.transformAs<engine::RectTransform>()
      ->Fill();  // the reference rectangle, so that sizes below read true
  o.AddComponent<engine::Canvas>();
  return o;
}

engine::Text& AddText(SceneObject& o, std::string text, int size, glm::vec4 color, bool bold) {
  auto& t = o.AddComponent<engine::Text>();
  t.SetText(std::move(text));
  t.fontSize = size;
  t.SetColor(color);
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.fontStyle = bold ? engine::Text::Style::Bold : engine::Text::Style::Normal;
  // Glyph and LabelButton lay this text over a button's image, so it must let clicks through to
  // the button.
  t.raycastTarget = false;
  return t;
}

engine::Image& AddImage(SceneObject& o, engine::Shape shape, glm::vec4 color) {
  auto& i = o.AddComponent<engine::Image>();
  i.shape = shape;
  i.SetColor(color);
  return i;
}

engine::Image& AddDecor(SceneObject& o, engine::Shape shape, glm::vec4 color) {
  engine::Image& i = AddImage(o, shape, color);
  // AddImage leaves this flag alone because button faces are made with it and have to receive
  // clicks.
  i.raycastTarget = false;
  return i;
}

engine::SpriteRenderer& AddSprite(SceneObject& o, engine::Shape shape, glm::vec2 size,
                                  glm::vec4 color, int order) {
  auto& s = o.AddComponent<engine::SpriteRenderer>();
  s.shape = shape;
  s.size = size;
  s.SetColor(color);
  s.sortingOrder = order;
  return s;
}

engine::Text& WorldLabel(Engine& e, std::string name, SceneObject& parent, float worldSize,
                         int fontSize, glm::vec4 color, int order) {
  SceneObject& o = engine::CreateUIObject(e, std::move(name), &parent);
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
  canvas.sortingOrder = order;
  // A worldSize of 2 gives a 200-unit square, which the 0.01 scale below brings back to 2 world
  // units; fontSize is measured in the same small units, so change both factors together.
  o.transformAs<engine::RectTransform>()->sizeDelta = glm::vec2(worldSize * 100.f);
  o.transform().SetLocalScale(glm::vec3(0.01f));
  return AddText(o, "", fontSize, color, /*bold=*/true);
}

engine::Button& RoundButton(Engine& e, std::string name, SceneObject& parent, glm::vec4 color) {
  SceneObject& o = engine::CreateUIObject(e, std::move(name), &parent);
  o.AddComponent<engine::Canvas>();  // its stacking order in a layout is set by the canvas
  AddImage(o, engine::Shape::Disc, color);
  return o.AddComponent<engine::Button>();
}

void Glyph(Engine& e, std::string name, SceneObject& button, std::string glyph, glm::vec4 color,
           int size) {
  AddText(FullRect(e, std::move(name), button), std::move(glyph), size, color, true);
}

glm::vec2 LabelMargin(glm::vec2 buttonSize) {
  // Both margins come from the height, since the rounded ends grow with it: a button 150 high gets
  // 45 at each side and 21 above and below.
  return {buttonSize.y * 0.3f, buttonSize.y * 0.14f};
}

void FitOnOneLine(engine::Text& text) {
  // With wrapping off, a long label cannot break into lines, so the best fit has to shrink the
  // type instead, down to size 12 at the least.
  text.horizontalOverflow = engine::Text::Overflow::Overflow;
  text.resizeTextForBestFit = true;
  text.resizeTextMinSize = 12;
}

engine::Button& LabelButton(Engine& e, std::string name, SceneObject& parent, glm::vec2 anchor,
                            glm::vec2 offset, glm::vec2 size, std::string label, glm::vec4 color) {
  SceneObject& o = Rect(e, std::move(name), parent, anchor, offset, size);
  // Half the height as radius turns the two ends into half circles; LabelMargin's side margin
  // relies on that shape.
  AddImage(o, engine::Shape::RoundedRectangle, color).cornerRadius = size.y / 2.f;
  auto& button = o.AddComponent<engine::Button>();
  // The label keeps clear of the rounded ends and of the top and bottom, and shrinks on one
  // line until it fits there: at every size of the game area the text keeps a margin.
  SceneObject& text = FullRect(e, "Text", o);
  // On a rectangle that fills its parent, sizeDelta is the difference from the parent's size,
  // hence the minus and the factor of two for opposite sides: a 780×150 button leaves 690×108 for
  // the label.
  text.transformAs<engine::RectTransform>()->sizeDelta = -2.f * LabelMargin(size);
  engine::Text& t = AddText(text, std::move(label), 52, look::kPaper, true);
  FitOnOneLine(t);
  return button;
}

SceneObject& RimMark(Engine& e, std::string name, SceneObject& parent, glm::vec2 anchor,
                     glm::vec2 offset, float size, bool hub) {
  // The emblem's own units (look.h), scaled to `size`.
  const float k = size / look::kEmblemBox;
  SceneObject& mark = Rect(e, std::move(name), parent, anchor, offset, {size, size});
  AddDecor(FullRect(e, "Ring", mark), engine::Shape::Ring, look::kInk).ringThickness =
      look::kEmblemRingThickness;
  if (hub)
    AddDecor(Rect(e, "Hub", mark, {0.5f, 0.5f}, {0.f, 0.f}, glm::vec2(look::kEmblemHub * k)),
             engine::Shape::Disc, look::kInk);
  // Pins are centred on the mark's edge, so each reaches past `size` by half its own diameter;
  // leave room for that when placing the mark.
  const float rim = size / 2.f;
  for (int i = 0; i < look::kEmblemPins; ++i) {
    const float a = glm::radians(look::EmblemPinAngle(i));
    glm::vec2 at{std::cos(a) * rim, std::sin(a) * rim};
    // Pin 0 alone takes the success colour, so the order of angles from EmblemPinAngle decides
    // where the coloured pin sits.
    AddDecor(
        Rect(e, "Pin" + std::to_string(i), mark, {0.5f, 0.5f}, at, glm::vec2(look::kEmblemPin * k)),
        engine::Shape::Disc, i == 0 ? look::kSuccess : look::kInk);
  }
  return mark;
}

SceneObject& MakeCamera(Engine& e) {
  SceneObject& cam = e.CreateObject("Main Camera");
  cam.transform().SetPosition({0.f, 2.f, -10.f});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = look::kOrthographicSize;
  camera.SetBackgroundColor(look::kBackground);
  return cam;
}

SceneObject& MakeMusic(Engine& e) {
  SceneObject& music = e.CreateObject("Music");
  auto& source = music.AddComponent<engine::AudioSource>();
  source.set_clip(engine::AudioClips::Music());
  source.loop = true;
  source.volume = 0.5f;
  music.AddComponent<MusicPlayer>();
  return music;
}

engine::AudioSource& TheMusic(Engine& e, SceneObject& own) {
  for (const auto& o : e.objects()) {
    // The name comparison ties the search to what MakeMusic creates, and the kept flag rules out
    // copies that belong to a single scene. `own` is skipped because it serves as the fallback
    // after the loop.
    if (o.get() == &own || !o->alive() || !o->keptAcrossLoads() || o->name() != own.name())
      continue;
    if (auto* source = o->GetComponent<engine::AudioSource>()) return *source;
  }
  return engine::Required(own.GetComponent<engine::AudioSource>());
}

Panel MakePanel(Engine& e, SceneObject& parent, PanelDescription d) {
  // Checked before anything is created, so a refused description leaves no half-built panel in the
  // scene.
  if (d.buttons.size() > 3) throw std::invalid_argument("a panel has at most three buttons");
  Panel p;
  SceneObject& root = FullRect(e, std::move(d.name), parent);
  p.root = root;
  AddImage(root, engine::Shape::Rectangle, d.shade);
  // With buttons the card grows downward by their row; without, it keeps its text-only layout.
  const std::size_t count = d.buttons.size();
  const float rowHeight = count > 0 ? 220.f : 0.f;
  // The centre drops by half of what the height gains, which keeps the top edge in place: 80 + 260
  // = 340 without buttons, -30 + 370 = 340 with them.
  SceneObject& card = Rect(e, "Card", root, {0.5f, 0.5f}, {0.f, 80.f - rowHeight / 2.f},
                           {860.f, 520.f + rowHeight});
  p.card = card;
  AddImage(card, engine::Shape::RoundedRectangle, look::kPaper).cornerRadius = 48.f;
  // Makes up for the lowered card centre, so the texts stay where they were: the title is at 80 +
  // 90 = 170 without buttons and at -30 + 200 = 170 with them.
  const float textLift = rowHeight / 2.f;
  p.title = AddText(Rect(e, "Title", card, {0.5f, 0.5f}, {0.f, 90.f + textLift}, {800.f, 160.f}),
                    std::move(d.title), 104, look::kInk, true);
  p.body = AddText(Rect(e, "Message", card, {0.5f, 0.5f}, {0.f, -70.f + textLift}, {780.f, 120.f}),
                   std::move(d.body), 48, look::kMuted);
  const float gap = 24.f;
  // The buttons share 780 units less the gaps: one is 780 wide, two are 378 each, three 244. The
  // zero case stands apart because count - 1 would wrap around and the division would be by zero.
  const float width =
      count == 0 ? 0.f : (780.f - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
  for (std::size_t i = 0; i < count; ++i) {
    PanelButton& b = d.buttons[i];
    // Centres run from the row's left end at -390; three buttons land at -268, 0 and 268.
    const float x = -390.f + width / 2.f + static_cast<float>(i) * (width + gap);
    // 150 reference units high: a thumb's 48 CSS pixels on a 360-wide phone.
    engine::Button& button = LabelButton(e, std::move(b.name), card, {0.5f, 0.f}, {x, 130.f},
                                         {width, 150.f}, std::move(b.label), b.color);
    // An empty operation is not bound, as calling an empty std::function throws; the button is
    // still listed below, so indices match the description.
    if (b.onClick) button.onClick.AddListener(std::move(b.onClick));
    p.buttons.emplace_back(button);
  }
  root.SetActive(false);
  return p;
}

}  // namespace vorlix::kit
