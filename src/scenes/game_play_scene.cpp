#include "scenes/game_play_scene.h"

#include "ads/facebook_ads.h"
#include "ads/rewarded_video_ad_scene.h"
#include "audio/sound_manager.h"
#include "base/constant.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/canvas_manager.h"
#include "play/dont_rotate.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "play/input_touch.h"
#include "play/intro_menu.h"
#include "play/level_manager.h"
#include "play/set_camera_color.h"
#include "scenes/game_play_panels.h"
#include "scenes/look.h"
#include "scenes/scene_kit.h"

namespace vorlix {

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::TextAnchor;
using namespace Quorvel::ABC;
using namespace kit;

// ---- World --------------------------------------------------------------------------------

/// The pin: a disc with a collider, its line toward the centre and its number label.
SceneObject& MakePin(Engine& e) {
  SceneObject& pin = e.CreateObject("DotTemplate");
  auto& head = AddSprite(pin, engine::Shape::Disc, glm::vec2(look::kPinHead), look::kInk, 20);
  auto& collider = pin.AddComponent<engine::CircleCollider2D>();
  collider.radius = look::kPinHead / 2.f;
  collider.isTrigger = true;
  pin.AddComponent<engine::Rigidbody2D>();

  // The line runs along the pin's up (toward the centre for a rim pin); its own x axis is its
  // length, scaled 500, and its y its width, scaled LINE_WIDHT.
  SceneObject& line = e.CreateObject("Line", &pin);
  line.transform().SetLocalAngle(90.f);
  auto& stroke = AddSprite(line, engine::Shape::Rectangle,
                           {look::kLineLength / 500.f, look::kLineWidth / Constant::LINE_WIDHT},
                           look::kInk, 5);
  stroke.pivot = {0.f, 0.5f};
  line.transform().SetLocalScale({500.f, static_cast<float>(Constant::LINE_WIDHT), 1.f});

  // As large as the head holds: one digit at full size, two shrunk to stay inside the disc.
  engine::Text& number = WorldLabel(e, "Num", pin, look::kPinHead, 34, look::kPaper, 21);
  number.resizeTextForBestFit = true;
  number.resizeTextMinSize = 16;
  number.object().transformAs<engine::RectTransform>()->sizeDelta.x = look::kPinHead * 100.f * 0.8f;
  number.object().AddComponent<DontRotate>();

  auto& dot = pin.AddComponent<DotManager>();
  dot.line = &line;
  dot.DotSprite = &head;
  dot.textNum = &number;
  return pin;
}

SceneObject& MakeCircle(Engine& e) {
  SceneObject& circle = e.CreateObject("Circle");
  SceneObject& center = e.CreateObject("SpriteCircleCenter", &circle);
  AddSprite(center, engine::Shape::Disc, glm::vec2(look::kCenterDisc), look::kInk, 10);
  // Up to four digits: the number shrinks to stay on one line inside the disc, its box
  // narrower than the disc so that the corners of a long number stay on it too.
  engine::Text& number =
      WorldLabel(e, "LevelNumber", center, look::kCenterDisc, 80, look::kPaper, 11);
  number.resizeTextForBestFit = true;
  number.resizeTextMinSize = 20;
  number.object().transformAs<engine::RectTransform>()->sizeDelta.x =
      look::kCenterDisc * 100.f * 0.8f;
  e.CreateObject("Border", &circle);
  return circle;
}

// ---- Intro canvas -------------------------------------------------------------------------

/// A small picture of the game: a ring with pins in it, turned by RotateIntroButtons.
void MakeIntroDecor(Engine& e, SceneObject& container) {
  RimMark(e, "IntroDecor", container, {0.5f, 0.5f}, {0.f, 180.f}, look::kEmblemBox)
      .AddComponent<RotateIntroButtons>();
}

struct IntroParts {
  SceneObject* root;
  engine::Button* setting;
  engine::Button* sound;
  engine::Button* play;
};

IntroParts MakeIntro(Engine& e) {
  SceneObject& intro = ScreenCanvas(e, "IntroMenuGO");
  intro.AddComponent<engine::CanvasGroup>();
  intro.AddComponent<IntroMenu>();

  SceneObject& container = FullRect(e, "Container", intro);
  AddImage(container, engine::Shape::Rectangle, look::kBackground);
  AddText(Rect(e, "Title", container, {0.5f, 1.f}, {0.f, -300.f}, {1000.f, 200.f}), "VORLIX", 168,
          look::kInk, true);
  AddText(Rect(e, "Tagline", container, {0.5f, 1.f}, {0.f, -430.f}, {1000.f, 80.f}),
          "One tap, one pin. Never let two touch.", 46, look::kMuted);
  MakeIntroDecor(e, container);

  // The settings column: the gear, and under it the buttons it folds away. Its cells are
  // kCell units high in its own space, the column scaled up to kIntroButton: shut (spacing
  // -kCell) every button lies under the gear, drawn over them; open, they stand apart below it.
  constexpr float kCell = 43.f;
  constexpr float kIntroButton = 190.f;
  constexpr float k = kIntroButton / kCell;
  constexpr float kGearY = 480.f;  // the gear's centre above the bottom, beside play
  SceneObject& column =
      Rect(e, "Buttons", container, {0.5f, 0.f}, {0.f, 0.f}, {kCell, 2.f * kCell + 10.f});
  column.transform().SetLocalScale({k, k, 1.f});
  column.transformAs<engine::RectTransform>()->SetAnchoredPosition(
      {330.f, kGearY + kIntroButton / 2.f - (2.f * kCell + 10.f) * k / 2.f});
  auto& grid = column.AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {kCell, kCell};
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 1;
  grid.childAlignment = TextAnchor::UpperCenter;

  engine::Button& setting = RoundButton(e, "buttonSetting", column, look::kMuted);
  Glyph(e, "Icon", setting.object(), "\u2699", look::kPaper, static_cast<int>(96.f / k + 0.5f));
  engine::Button& sound = RoundButton(e, "buttonSoundIntro", column, look::kInk);
  Glyph(e, "Face", sound.object(), "", look::kPaper);  // child 0: left alone by the code
  Glyph(e, "SoundOn", sound.object(), "\u266B", look::kPaper, static_cast<int>(96.f / k + 0.5f));
  SceneObject& off = FullRect(e, "SoundOff", sound.object());
  Glyph(e, "Note", off, "\u266B", look::kMuted, static_cast<int>(96.f / k + 0.5f));
  SceneObject& slash = Rect(e, "Slash", off, {0.5f, 0.5f}, {0.f, 0.f}, glm::vec2{130.f, 12.f} / k);
  slash.transform().SetLocalAngle(45.f);
  AddDecor(slash, engine::Shape::Rectangle, look::kFail);

  // Play stands on its own, always in view: the intro's one big button.
  SceneObject& playPlace =
      Rect(e, "PlayPlace", container, {0.5f, 0.f}, {0.f, kGearY}, {300.f, 300.f});
  engine::Button& play = RoundButton(e, "buttonPlayIntro", playPlace, look::kSuccess);
  play.object().transformAs<engine::RectTransform>()->Fill();
  Glyph(e, "Icon", play.object(), "\u25B6", look::kPaper, 130);

  // Last child, so it is drawn over the content it covers.
  // A little wider than the screen, so that beside the content it leaves no soft edge in view.
  SceneObject& hider = FullRect(e, "PanelHidder", intro);
  hider.transformAs<engine::RectTransform>()->sizeDelta = {16.f, 0.f};
  AddImage(hider, engine::Shape::Rectangle, look::kInk);
  AddText(Rect(e, "Mark", hider, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 200.f}), "VORLIX", 150,
          look::kBackground, true);
  return {&intro, &setting, &sound, &play};
}

/// The game's palette, read by the level controller and the pins.
void MakePalette(Engine& e) {
  auto& constant = e.CreateObject("Constant").AddComponent<Constant>();
  constant.BackgroundColor = look::kBackground;
  constant.DotColor = look::kInk;
  constant.FailColor = look::kFail;
  constant.SuccessColor = look::kSuccess;
}

/// The effects' source and the sound manager, which also switches `music`.
void MakeSoundManager(Engine& e, SceneObject& music) {
  SceneObject& soundObject = e.CreateObject("SoundManager");
  auto& fx = soundObject.AddComponent<engine::AudioSource>();
  auto& sounds = soundObject.AddComponent<SoundManager>();
  sounds.music = &TheMusic(e, music);
  sounds.fx = &fx;
  sounds.musicGame = engine::AudioClips::Music();
  sounds.beepFX = engine::AudioClips::Beep();
  sounds.failFX = engine::AudioClips::Fail();
  sounds.successFX = engine::AudioClips::Success();
}

}  // namespace

void BuildGamePlay(Engine& e) {
  MakeCamera(e).AddComponent<SetCameraColor>();
  SceneObject& music = MakeMusic(e);

  MakePalette(e);
  e.CreateObject("LevelManager").AddComponent<LevelManager>();
  MakeSoundManager(e, music);

  SceneObject& circle = MakeCircle(e);
  SceneObject& pinTemplate = e.CreateFromRecipe(MakePin);
  pinTemplate.SetActive(false);  // a template, never part of play itself

  SceneObject& touch = e.CreateObject("inputTouch");
  auto& inputTouch = touch.AddComponent<InputTouch>();

  // The game canvas: labels (the panels that cover the game come under it below), clear of
  // the banner along the top (150 units).
  SceneObject& canvas = ScreenCanvas(e, "Canvas");
  auto& levelText =
      AddText(Rect(e, "m_levelText", canvas, {0.5f, 1.f}, {0.f, -220.f}, {1000.f, 110.f}), "", 64,
              look::kInk, true);
  auto& lifeText = AddText(Rect(e, "lifeCount", canvas, {0.5f, 1.f}, {0.f, -315.f}, {1000.f, 80.f}),
                           "", 46, look::kMuted);
  SceneObject& clickSound = MakeClickSound(e);
  IntroParts intro = MakeIntro(e);

  auto& canvasManager = canvas.AddComponent<CanvasManager>();
  canvasManager.m_levelText = &levelText;
  canvasManager.lifeCount = &lifeText;
  canvasManager.IntroMenuGO = intro.root;
  canvasManager.buttonSetting = intro.setting;
  canvasManager.buttonSoundIntro = intro.sound;
  canvasManager.buttonPlayIntro = intro.play;
  canvasManager.centerCircle = &circle;
  canvasManager.block = &inputTouch;

  auto& game = e.CreateObject("GameManager").AddComponent<GameManager>();
  game.lifeCount = &lifeText;  // one lives label for both writers
  game.inputTouch = &touch;
  game.DotTemplate = &pinTemplate;

  auto& inter = e.CreateObject("inter").AddComponent<facebookAds>();
  auto& rewardConti = e.CreateObject("rewardConti").AddComponent<RewardedVideoAdScene>();

  // The panels that cover the game, under its canvas, bound to the level controller.
  MakeGamePlayPanels(e, canvas, {game, canvasManager, inter, rewardConti, clickSound});
}

}  // namespace vorlix
