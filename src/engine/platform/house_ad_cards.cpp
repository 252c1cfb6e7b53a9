/*
 * Builds the game's own ads as UI objects, either a full-screen card or a banner strip, from one
 * small table of texts and colours. Both builders pick their entry through CardAt, so the same
 * number gives the same line in either form. They only lay things out: no listeners, timers or
 * progress updates are attached here, and the caller drives the ad through the returned parts.
 */
#include "engine/platform/house_ad_cards.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/platform/modal_screen.h"
#include "engine/platform/standin_widgets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"

namespace engine::house_ads {

namespace {

using namespace standin;

// The ink is drawn straight on the ground for the title, rim and main line, so the two must
// contrast. The banner uses only the line, in its own colours.
struct Card {
  std::string line;
  std::string subline;
  int pins;
  glm::vec4 ground;
  glm::vec4 ink;
};

const std::array<Card, 3>& Cards() {
  // Built on first use and kept until the program ends, so the references given out by CardAt and
  // CardLine stay valid.
  static const std::array<Card, 3> cards{{
      {"250 levels. One tap.", "Fire every pin into the turning circle.", 9, kMist, kInk},
      {"Never let pins touch.", "One circle, one tap, no second chance.", 12, kInk, kPaper},
      {"Tap. Stick. Turn.", "How far round the circle can you go?", 6, Hex(0xDDEFE5), kInk},
  }};
  return cards;
}

const Card& CardAt(int n) {
  const int count = static_cast<int>(Cards().size());
  // Wraps any number into the table, negative ones too: 4 gives 1, and -1 gives (-1 + 3) % 3 = 2.
  // The count is an int because an unsigned one would turn a negative n into a huge number first.
  return Cards()[static_cast<std::size_t>(((n % count) + count) % count)];
}

}  // namespace

int CardCount() {
  return static_cast<int>(Cards().size());
}

const std::string& CardLine(int card) {
  return CardAt(card).line;
}

// The returned pointers refer to objects under root and are of use only while those live. Progress
// and status are assigned only for a video.
FullScreenCard BuildFullScreen(Engine& e, SceneObject& root, int n, bool video) {
  const Card& c = CardAt(n);
  FullScreenCard parts;
  SceneObject& card = Backdrop(e, "adCard", root);
  AddFill(card, Shape::Rectangle, c.ground, true);
  card.AddComponent<Button>().colors.pressedColor = glm::vec4(1.f);
  parts.card = &card;

  // The badge says what this is, as every ad must.
  SceneObject& badge = Rect(e, "Badge", card, {0.f, 1.f}, {190.f, -110.f}, {300.f, 96.f});
  AddFill(badge, Shape::RoundedRectangle, kWarm).cornerRadius = 48.f;
  AddLabel(FullRect(e, "Label", badge), video ? "AD  video" : "AD  house", 44, kInk, true);

  parts.close = &TextButton(e, "adCloseButton", card, {1.f, 1.f}, {-210.f, -120.f}, {360.f, 150.f},
                            "Close", kAccent, kPaper, 48);
  // The card starts with its close button disabled; the caller has to enable it through
  // parts.close.
  parts.close->interactable = false;
  // Relies on the text button having a child named "Label"; the result is not checked for null.
  parts.closeLabel = parts.close->object().FindChild("Label")->GetComponent<Text>();

  AddLabel(Rect(e, "Title", card, {0.5f, 0.5f}, {0.f, 620.f}, {1000.f, 220.f}), "VORLIX", 190,
           c.ink, true);
  AddLabel(Rect(e, "Kind", card, {0.5f, 0.5f}, {0.f, 470.f}, {1000.f, 80.f}),
           "a one-tap arcade game", 52, kMuted);
  parts.rim = &Rim(e, card, {0.f, 40.f}, 250.f, c.pins, c.ink);
  AddLabel(Rect(e, "Line", card, {0.5f, 0.5f}, {0.f, -380.f}, {1000.f, 110.f}), c.line, 80, c.ink,
           true);
  AddLabel(Rect(e, "Subline", card, {0.5f, 0.5f}, {0.f, -490.f}, {1000.f, 80.f}), c.subline, 48,
           kMuted);

  if (video) {
    SceneObject& track = Rect(e, "Progress", card, {0.5f, 0.f}, {0.f, 300.f}, {900.f, 36.f});
    AddFill(track, Shape::RoundedRectangle, Hex(0x9AA4AF)).cornerRadius = 18.f;
    SceneObject& fill = CreateUIObject(e, "Fill", &track);
    RectTransform& r = *fill.transformAs<RectTransform>();
    // Both anchors lie on the track's left edge, so the bar starts with no width and the track's
    // full height. With the pivot on that edge too, added width grows to the right.
    r.SetAnchors({0.f, 0.f}, {0.f, 1.f});
    r.pivot = {0.f, 0.5f};
    r.sizeDelta = {0.f, 0.f};
    r.SetAnchoredPosition({0.f, 0.f});
    AddFill(fill, Shape::RoundedRectangle, kAccent).cornerRadius = 18.f;
    parts.progress = &r;
    parts.status = &AddLabel(Rect(e, "Status", card, {0.5f, 0.f}, {0.f, 200.f}, {1000.f, 80.f}), "",
                             48, c.ink);
  }
  return parts;
}

SceneObject& BuildBanner(Engine& e, int n, bool top) {
  const Card& c = CardAt(n);
  SceneObject& root = CreateUIObject(e, "adBannerCanvas");
  root.transformAs<RectTransform>()->Fill();
  root.AddComponent<Canvas>().sortingOrder = ModalScreen::kSortingOrder - 1;
  e.DontDestroyOnLoad(root);
  SceneObject& strip = CreateUIObject(e, "adBanner", &root);
  RectTransform& r = *strip.transformAs<RectTransform>();
  // Anchors and pivot share the same edge, so the strip lies inside the screen at the top or
  // bottom. Spanning x from 0 to 1 with no extra width makes it as wide as its canvas.
  r.SetAnchors({0.f, top ? 1.f : 0.f}, {1.f, top ? 1.f : 0.f});
  r.pivot = {0.5f, top ? 1.f : 0.f};
  // A 50-point banner as a phone of 360 points across shows it: 150 of the 1080 units.
  r.sizeDelta = {0.f, 150.f};
  r.SetAnchoredPosition({0.f, 0.f});
  AddFill(strip, Shape::Rectangle, kInk, true);
  strip.AddComponent<Button>().colors.pressedColor = glm::vec4(1.f);
  SceneObject& badge = Rect(e, "Badge", strip, {0.f, 0.5f}, {100.f, 0.f}, {130.f, 64.f});
  AddFill(badge, Shape::RoundedRectangle, kWarm).cornerRadius = 32.f;
  AddLabel(FullRect(e, "Label", badge), "AD", 40, kInk, true);
  AddLabel(Rect(e, "Line", strip, {0.5f, 0.5f}, {70.f, 0.f}, {860.f, 90.f}), "VORLIX  -  " + c.line,
           48, kPaper, true);
  // The canvas object is returned, not the strip, so that destroying it removes the whole banner.
  return root;
}

}  // namespace engine::house_ads
