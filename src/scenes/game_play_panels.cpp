#include "scenes/game_play_panels.h"

#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "ads/facebook_ads.h"
#include "ads/rewarded_video_ad_scene.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/canvas_manager.h"
#include "play/game_manager.h"
#include "scenes/fade_in.h"
#include "scenes/look.h"
#include "scenes/scene_kit.h"
#include "share/share_app.h"

namespace vorlix {

namespace {

using engine::Engine;
using engine::SceneObject;
using namespace kit;

/// The picture of the game on a share card: the rim with pins stuck in it, their lines toward
/// the hub, one of them just landed (green).
void MakeRimPicture(Engine& e, SceneObject& parent, glm::vec2 at) {
  constexpr float kSize = 520.f;
  constexpr float kRadius = kSize / 2.f;
  constexpr int kPins = 9;
  SceneObject& rim = Rect(e, "Rim", parent, {0.5f, 0.5f}, at, {kSize, kSize});
  for (int i = 0; i < kPins; ++i) {
    // Nine pins stand 40 degrees apart, starting at -90, so pin 0, the green one, is at the
    // bottom.
    const float degrees = -90.f + 360.f / kPins * static_cast<float>(i);
    const float a = glm::radians(degrees);
    const glm::vec2 dir{std::cos(a), std::sin(a)};
    // The line runs from the pin to the hub's edge, under both.
    SceneObject& line = Rect(e, "Line" + std::to_string(i), rim, {0.5f, 0.5f},
                             dir * (kRadius * 0.55f), {kRadius * 0.9f, 9.f});
    // The rectangle's length is its x axis, so the pin's own angle lays it along the radius.
    // Centred 143 from the middle and 234 long, it spans 26 to 260, and the hub, 95 in radius,
    // hides the inner end.
    line.transform().SetLocalAngle(degrees);
    AddDecor(line, engine::Shape::Rectangle, look::kInk);
  }
  SceneObject& ring = FullRect(e, "Ring", rim);
  AddDecor(ring, engine::Shape::Ring, look::kInk).ringThickness = 0.02f;
  AddDecor(Rect(e, "Hub", rim, {0.5f, 0.5f}, {0.f, 0.f}, {190.f, 190.f}), engine::Shape::Disc,
           look::kInk);
  // A second loop, so that the pins come after the ring and cover it and the line ends; its angles
  // must match those of the first loop.
  for (int i = 0; i < kPins; ++i) {
    const float a = glm::radians(-90.f + 360.f / kPins * static_cast<float>(i));
    AddDecor(Rect(e, "Pin" + std::to_string(i), rim, {0.5f, 0.5f},
                  {std::cos(a) * kRadius, std::sin(a) * kRadius}, {56.f, 56.f}),
             engine::Shape::Disc, i == 0 ? look::kSuccess : look::kInk);
  }
}

// The root is what gets shown and hidden; the line is kept apart so its text can be rewritten
// later.
struct ShareCard {
  engine::Ref<SceneObject> root;
  engine::Ref<engine::Text> line;
};

/// A card worth sharing, over the whole screen: child 0 the card itself, child 1 the line
/// `line` (the code may rewrite it), then the game's name, its tagline, the rim, the store.
ShareCard MakeShareCard(Engine& e, SceneObject& canvas, std::string name, std::string line) {
  SceneObject& root = FullRect(e, name, canvas);
  AddImage(root, engine::Shape::Rectangle, look::kShade);
  // Spans -690 to 730 vertically, which holds the title's top at 655 and the store line's bottom
  // at -595. The texts are siblings of the card, not children, so moving it means moving them too.
  SceneObject& card = Rect(e, "Card", root, {0.5f, 0.5f}, {0.f, 20.f}, {900.f, 1420.f});
  AddDecor(card, engine::Shape::RoundedRectangle, look::kPaper).cornerRadius = 56.f;
  // Must directly follow the card to be child 1.
  engine::Text& text =
      AddText(Rect(e, name + "Line", root, {0.5f, 0.5f}, {0.f, -430.f}, {860.f, 130.f}),
              std::move(line), 66, look::kInk, true);
  AddText(Rect(e, "Title", root, {0.5f, 0.5f}, {0.f, 560.f}, {820.f, 190.f}), "VORLIX", 168,
          look::kInk, true);
  AddText(Rect(e, "Tagline", root, {0.5f, 0.5f}, {0.f, 430.f}, {860.f, 70.f}),
          "One tap, one pin. Never let two touch.", 40, look::kMuted);
  // Shares the card's centre. With its pins it covers -268 to 308, clear of the tagline's lower
  // edge at 395 and the line's upper edge at -365.
  MakeRimPicture(e, root, {0.f, 20.f});
  AddText(Rect(e, "Store", root, {0.5f, 0.5f}, {0.f, -560.f}, {820.f, 70.f}),
          "Free on the play store", 44, look::kMuted);
  root.AddComponent<shareApp>();
  root.SetActive(false);
  return {root, text};
}

}  // namespace

SceneObject& MakeClickSound(Engine& e) {
  SceneObject& click = e.CreateObject("btnClickSound");
  click.AddComponent<engine::AudioSource>().set_clip(engine::AudioClips::Click());
  return click;
}

namespace {

using GM = Quorvel::ABC::GameManager;

/// The game-over panel, which comes up with the fail flash, and the final panel.
void MakeOutcomePanels(Engine& e, SceneObject& canvas, GamePlayPanelTargets& targets) {
  GM& game = targets.game;
  game.gameOver =
      MakePanel(e, canvas,
                {"gameOver",
                 "Game Over",
                 "No lives left: 0 / 3\nA video gives you 2 to play on",
                 {{"toGetLife", "Video", look::kSuccess, Call(game, &GM::toGetLife)},
                  {"onMainMenuClick", "Menu", look::kInk, Call(game, &GM::onMainMenuClick)},
                  {"onshareGameOverClick", "Share", look::kMuted,
                   Call(game, &GM::onshareGameOverClick)}}})
          .root;
  // The panel comes up as the fail flash reaches its colour and covers the game while the
  // flash fades back: the flash, then the shade, one moment. The shade shown at once would
  // dim the flash to a dull red between two greys.
  game.gameOver->AddComponent<engine::CanvasGroup>();
  auto& rise = game.gameOver->AddComponent<FadeIn>();
  rise.delay = 0.3f;
  rise.duration = 0.45f;
  targets.canvasManager.levelComplete =
      MakePanel(e, canvas,
                {"levelComplete",
                 "Well played!",
                 "All levels of the run completed",
                 {{"LevelCompleteonMainMenuClick", "Menu", look::kInk,
                   Call(game, &GM::LevelCompleteonMainMenuClick)},
                  {"LevelCompleteonShareClick", "Share", look::kMuted,
                   Call(game, &GM::LevelCompleteonShareClick)}},
                 look::Hex(0x30A46C, 0.9f)})
          .root;
}

/// The reward panel and the message box of the rewarded continue.
void MakeRewardPanels(Engine& e, SceneObject& canvas, GamePlayPanelTargets& targets) {
  GM& game = targets.game;
  game.rewardedScreen = MakePanel(e, canvas,
                                  {"rewardedScreen",
                                   "+2 lives",
                                   "Your reward for the video:\nplay on where you were",
                                   {{"OnRewardedBtnClick", "Continue", look::kSuccess,
                                     Call(game, &GM::OnRewardedBtnClick)}}})
                            .root;
  game.messageBox =
      MakePanel(e, canvas,
                {"messageBox",
                 "No video",
                 "None is available now.\nTry again in a moment.",
                 {{"OnmessageBoxClick", "OK", look::kInk, Call(game, &GM::OnmessageBoxClick)}}})
          .root;
  // One reward panel and one message box, under both names.
  targets.rewardConti.rewardScreen = game.rewardedScreen;
  targets.rewardConti.internetMessage = game.messageBox;
}

/// The two share cards and the exit menu, which Back brings over a card.
void MakeShareAndExit(Engine& e, SceneObject& canvas, GamePlayPanelTargets& targets) {
  GM& game = targets.game;
  const ShareCard gameOverCard = MakeShareCard(e, canvas, "sharegameOver", "Playing Level 0.");
  game.sharegameOver = gameOverCard.root;
  game.sharegameOverLine = gameOverCard.line;
  game.shareImage2 = MakeShareCard(e, canvas, "shareImage2", "Every level beaten!").root;
  game.exitMenu =
      MakePanel(e, canvas,
                {"exitMenu",
                 "Leave?",
                 "Go back to the main menu?",
                 {{"OnexitMenuYESClick", "Yes", look::kFail, Call(game, &GM::OnexitMenuYESClick)},
                  {"OnexitMenuNOClick", "No", look::kInk, Call(game, &GM::OnexitMenuNOClick)}}})
          .root;
}

}  // namespace

void MakeGamePlayPanels(Engine& e, SceneObject& canvas, GamePlayPanelTargets targets) {
  GM& game = targets.game;
  game.btnClickSound = targets.clickSound;
  game.inter = &targets.inter;
  game.rewardConti = &targets.rewardConti;
  MakeOutcomePanels(e, canvas, targets);
  MakeRewardPanels(e, canvas, targets);
  MakeShareAndExit(e, canvas, targets);
}

}  // namespace vorlix
