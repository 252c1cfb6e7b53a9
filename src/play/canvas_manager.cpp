/*
 * Leads from one attempt to the next. A press of play or a finished attempt ends in PlayLevel,
 * which writes the labels and hands the level to GameSession; the session's outcome events come
 * back here while the component is enabled, and pick a replay, the next level or the final panel.
 * Changes of level pass through a camera tween, and the level is built in that tween's completion
 * callback. The intro screen's buttons are wired once, at creation, and the sound choice lives in
 * the preferences.
 */
#include "play/canvas_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "play/intro_menu.h"
#include "save/pref_keys.h"
#include "save/progress.h"

namespace Quorvel::ABC {

namespace {
// Vertical grid spacing of the settings menu, folded and unfolded. OnClickedSetting tests for
// kShut by equality, so the menu counts as shut only at exactly this value.
constexpr float kShut = -43.f;
constexpr float kOpen = 10.f;
// Length of each half of a slide: a change of level takes 0.6 in all, with the level built in the
// middle.
constexpr float kSlide = 0.3f;
}  // namespace

// ---- Creation -----------------------------------------------------------------------------

void CanvasManager::OnCreate() {
  engine().time().targetFrameRate = 60;
  Progress::Of(engine()).OpenLevelKeys();
  SetButtons();
  IntroMenuGO->SetActive(true);
}

void CanvasManager::OnEnable() {
  ListenToOutcomes(true);
}

void CanvasManager::OnDisable() {
  ListenToOutcomes(false);
}

// One list serves both directions, so whatever OnEnable subscribes OnDisable removes again. A
// handler added here needs no second place.
void CanvasManager::ListenToOutcomes(bool on) {
  using engine::Bind;
  GameSession& session = GameSession::Of(engine());
  session.OnSuccessStart.SetSubscribed(Bind<&CanvasManager::OnSuccessStart>(this), on);
  session.OnSuccessComplete.SetSubscribed(Bind<&CanvasManager::OnSuccessComplete>(this), on);
  session.OnFailStart.SetSubscribed(Bind<&CanvasManager::OnFailStart>(this), on);
  session.OnFailComplete.SetSubscribed(Bind<&CanvasManager::OnFailComplete>(this), on);
}

// The search runs only while _music is empty: first under the main camera, then among the objects
// kept across loads.
engine::AudioSource* CanvasManager::music() {
  if (!_music) {
    engine::Camera* cam = engine::Camera::main(engine());
    _music = cam ? cam->object().GetComponentInChildren<engine::AudioSource>() : nullptr;
  }
  // The music that plays on across scenes lives on an object kept across loads, which no
  // camera can carry (the camera ends with its scene): when the camera holds no source, the
  // lookup takes the first one kept.
  if (!_music) {
    for (const auto& o : engine().objects()) {
      if (!o->alive() || !o->keptAcrossLoads() || !o->activeInHierarchy()) continue;
      if ((_music = o->GetComponentInChildren<engine::AudioSource>())) break;
    }
  }
  return &engine::Required(_music.get());
}

int CanvasManager::maxLevel() const {
  return Progress::Of(object().engine()).levelReached();
}

int CanvasManager::lastLevel() const {
  return Progress::Of(object().engine()).levelPlayed();
}

int CanvasManager::levelInPlay() const {
  return GameSession::Of(object().engine()).level();
}

// ---- Levels -------------------------------------------------------------------------------

void CanvasManager::StartTheGame() {
  StartRoutine(StartTheGameCorout());
}

// The wait puts the building of the level after the rest of the click, in which OnPlayClicked
// starts the intro's animation.
engine::Routine CanvasManager::StartTheGameCorout() {
  co_await engine::NextFrame{};
  PlayLevel(lastLevel());
}

void CanvasManager::PlayLevel(int level) {
  SetLevelText(level);
  GameSession::Of(engine()).PlayLevel(level);
}

void CanvasManager::SetLevelText(int level) {
  // The run ends with the final panel after level 250, so that is the end the label shows;
  // " / 150" would read "151 / 150" a level after Achievement9.
  m_levelText->SetText("Level : " + std::to_string(level) + " / " +
                       std::to_string(kFinalLevelCount));
  lifeCount->SetText("Life :  " + std::to_string(GameSession::Of(engine()).lives()) + " / 3");
}

void CanvasManager::OnFailComplete() {
  ReplayCurrentLevel(levelInPlay());
}

void CanvasManager::OnSuccessComplete() {
  // Level 249 goes on to 250; from 250 on the panel ends the run, with neither a mark nor a next
  // level.
  if (levelInPlay() >= kFinalLevelCount) {
    levelComplete->SetActive(true);
    return;
  }
  // Runs before the next level starts, because it reads levelInPlay, which here is still the level
  // just completed.
  AchieUnlock();
  PlayNextLevel();
}

void CanvasManager::AchieUnlock() {
  Achie = Progress::Of(engine()).EarnLevelMark(levelInPlay());
}

// For the next level the camera runs to x 50, jumps to -50 and runs on to 0. It moves right both
// times, so the old circle leaves to the left and the new one enters from the right.
void CanvasManager::SlideToLevel(float out, float in, int level) {
  engine::Camera* cam = engine::Camera::main(engine());
  // The callback runs later and may outlive the camera, so it holds a Ref it can test instead of
  // the raw pointer.
  engine::Ref<engine::Camera> camera = cam;
  const float y = cam->transform().position().y;
  engine::TweenEngine::Of(engine())
      .Move(cam->transform(), {out, y, -10.f}, kSlide, /*snapping=*/false)
      .SetLink(*this)
      .OnComplete([this, camera, in, level] {
        if (!camera) return;
        const float y2 = camera->transform().position().y;
        camera->transform().SetPosition({in, y2, -10.f});
        // Set before PlayLevel: the CreateGame event makes GameManager work out the rim's distance
        // from this size, and pins placed earlier would follow the old one.
        camera->orthographicSize = 20.f;
        PlayLevel(level);
        engine::TweenEngine::Of(engine()).Move(camera->transform(), {0.f, y2, -10.f}, kSlide,
                                               false);
      });
}

void CanvasManager::PlayNextLevel() {
  // Saturating: the stored level comes from a file anyone can edit.
  SlideToLevel(50.f, -50.f, engine::SaturatingAdd(levelInPlay(), 1));
}

void CanvasManager::OnClickedButtonPreviousLevel() {
  int previous = engine::SaturatingSub(levelInPlay(), 1);
  // Level 1 has no level before it: 1 - 1 gives 0, which becomes 1, so level 1 is built again.
  if (previous <= 0) previous = 1;
  SlideToLevel(-50.f, 50.f, previous);
}

// Brings the camera back to x 0 from wherever it stands, without the jump of SlideToLevel, and
// builds the level on arrival.
void CanvasManager::ReplayCurrentLevel(int level) {
  engine::Camera* cam = engine::Camera::main(engine());
  const float y = cam->transform().position().y;
  engine::TweenEngine::Of(engine())
      .Move(cam->transform(), {0.f, y, -10.f}, kSlide, /*snapping=*/false)
      .SetLink(*this)
      .OnComplete([this, level] { PlayLevel(level); });
}

// ---- The intro screen ---------------------------------------------------------------------

void CanvasManager::SetButtons() {
  engine::Transform* container = buttonSetting->transform().parent();
  const int count = container->childCount();
  // With 4 children the orders are 4, 3, 2, 1: earlier siblings lie on top, which shows while the
  // negative spacing makes the rows overlap.
  for (engine::Transform* child : container->children()) {
    if (auto* canvas = child->object().GetComponent<engine::Canvas>())
      canvas->sortingOrder = count - child->GetSiblingIndex();
  }
  container->object().SetActive(false);
  container->object().SetActive(true);

  gridLayoutGroup = buttonSetting->object().GetComponentInParent<engine::GridLayoutGroup>();
  // Starts shut, so the first click on the settings button unfolds the menu.
  gridLayoutGroup->spacing = {0.f, kShut};
  buttonSetting->onClick.AddListener([this] { OnClickedSetting(); });
  buttonPlayIntro->onClick.AddListener([this] { OnPlayClicked(); });
  // With nothing saved the default 1 applies, and the game starts with sound.
  const bool on = engine().prefs().GetInt(PrefKeys::kSoundOn, 1) != 0;
  // Music already playing (kept from the last scene) plays on rather than start over.
  if (on && !music()->isPlaying())
    music()->Play();
  else if (!on)
    music()->Stop();
  ShowSoundState(on);
  buttonSoundIntro->onClick.AddListener([this] { OnClickedSound(); });
}

// Shows exactly one of children 1 and 2, so the button's children must keep their order in the
// scene.
void CanvasManager::ShowSoundState(bool on) {
  buttonSoundIntro->object().GetChild(1).SetActive(on);
  buttonSoundIntro->object().GetChild(2).SetActive(!on);
}

void CanvasManager::OnPlayClicked() {
  StartTheGame();
  engine::Ref<engine::SceneObject> circle = centerCircle;
  // The intro is looked up again when the animation ends, and the circle is held by Ref, since
  // either may be gone by then.
  introMenu()->AnimationIntroToGame([this, circle] {
    if (engine::Ref<IntroMenu> intro = introMenu()) intro->object().SetActive(false);
    if (circle) circle->SetActive(true);
  });
}

void CanvasManager::OnClickedSound() {
  auto& prefs = engine().prefs();
  if (prefs.GetInt(PrefKeys::kSoundOn, 1) == 1) {
    music()->Stop();
    prefs.SetInt(PrefKeys::kSoundOn, 0);
    ShowSoundState(false);
  } else {
    music()->Play();
    prefs.SetInt(PrefKeys::kSoundOn, 1);
    ShowSoundState(true);
  }
  // Both branches save at once, so the choice does not depend on the save at quit.
  prefs.Save();
}

void CanvasManager::OnClickedSetting() {
  // Disabled until the tween ends: a click halfway would find a spacing between -43 and 10, which
  // is not kShut, and would take the menu for open.
  buttonSetting->set_enabled(false);
  const bool shut = gridLayoutGroup->spacing.y == kShut;
  auto& tweens = engine::TweenEngine::Of(engine());
  tweens.RotateTo(buttonSetting->transform(), {0.f, 0.f, shut ? 360.f : -360.f}, 1.f,
                  engine::RotateMode::FullAngle);
  engine::Ref<engine::GridLayoutGroup> grid = gridLayoutGroup;
  engine::Ref<engine::Button> button = buttonSetting;
  tweens
      .Value(shut ? kShut : kOpen, shut ? kOpen : kShut, 1.f,
             [grid](float v) {
               if (grid) grid->spacing = {0.f, v};
             })
      .OnComplete([button] {
        if (button) button->set_enabled(true);
      });
}

void CanvasManager::OnClickedLike() {
  engine::Log::Info("TODO: replace your like links here");
}
void CanvasManager::OnClickedShare() {
  engine::Log::Info("TODO: put your share code here");
}
void CanvasManager::OnClickedMoreGame() {
  engine::Log::Info("TODO: replace the link here");
}

// The object stays active and only turns transparent; interactable goes off with it, so the unseen
// button takes no clicks.
void CanvasManager::SetButtonActive(engine::Button& b, bool isActive) {
  if (auto* image = b.object().GetComponent<engine::Image>()) {
    glm::vec4 c = image->color();
    c.a = isActive ? 1.f : 0.f;
    image->SetColor(c);
  }
  b.interactable = isActive;
}

}  // namespace Quorvel::ABC
