#pragma once

#include <string>

namespace engine {

class Button;
class Engine;
class RectTransform;
class SceneObject;
class Text;

/// The house network's fills: a few built-in cards that advertise the game itself (its name,
/// a line, a drawn rim with pins), built as UI objects for the ad network's screens.
namespace house_ads {

/// How many different cards there are; fills take them in turn.
int CardCount();
/// The card's line ("250 levels. One tap."), for the log and the banner.
const std::string& CardLine(int card);

/// The parts of a full-screen card that the network updates while it is up.
struct FullScreenCard {
  SceneObject* card = nullptr;  // `adCard`: a button, its click is the ad's click
  Button* close = nullptr;      // `adCloseButton`
  Text* closeLabel = nullptr;
  Text* status = nullptr;             // video: time left or "reward earned"
  RectTransform* progress = nullptr;  // video: the bar's fill, anchored at its left
  SceneObject* rim = nullptr;         // turns while a video plays
};

/// Builds card number `card` (any number; taken modulo CardCount) under a modal screen's root:
/// an interstitial's card, or a rewarded video's with its progress bar when `video`.
FullScreenCard BuildFullScreen(Engine& e, SceneObject& root, int card, bool video);

/// Builds a banner strip, `adBanner`, as its own root canvas just under the modal screens, kept
/// across scene loads, 50 reference units high at the top or bottom of the game area. Its
/// object is a button (the ad's click).
SceneObject& BuildBanner(Engine& e, int card, bool top);

}  // namespace house_ads
}  // namespace engine
