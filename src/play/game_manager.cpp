/*
 * Runs an attempt from its building to its outcome. CreateGame reclaims the pins, reads the level,
 * fills the rim and the waiting column and sets the rim turning; each accepted tap then sends the
 * front pin up through ShootDot. A contact leads to AnimationCameraGameOver, the landing of the
 * last pin to AnimationCameraSuccess, and both report to GameSession, whose events bring the next
 * CreateGame. Two flags guard this path: isGameOver is set outside an attempt, and playerCanShoot
 * is clear while a pin is in flight.
 */
#include "play/game_manager.h"

#include <algorithm>
#include <string>

#include "ads/facebook_ads.h"
#include "ads/rewarded_video_ad_scene.h"
#include "audio/sound_manager.h"
#include "base/constant.h"
#include "base/game_session.h"
#include "base/object_pooling_manager.h"
#include "base/scene_names.h"
#include "dialogs/dialog_button.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/text.h"
#include "play/dot_manager.h"
#include "play/input_touch.h"
#include "play/level.h"
#include "play/level_manager.h"
#include "save/progress.h"

namespace Quorvel::ABC {

namespace {
engine::Collider2D& ColliderOf(DotManager& d) {
  return engine::Required(d.GetComponent<engine::Collider2D>());
}
DotManager& DotOf(engine::SceneObject& pin) {
  return engine::Required(pin.GetComponent<DotManager>());
}
}  // namespace

int GameManager::Level() const {
  return GameSession::Of(object().engine()).level();
}

void GameManager::SetLevel(int level) {
  // Looked up on first use and then kept; a circle without a text simply shows no number.
  if (!textNumLevel)
    textNumLevel = CircleTransform->object().GetComponentInChildren<engine::Text>();
  if (textNumLevel) textNumLevel->SetText(std::to_string(level));
}

// Computes the angle from the recorded turn instead of reading the transform, so it can answer for
// a time still to come. It holds `from` during the pulse and has no answer once the first pass is
// over. With launchTime 10, pulse 1, duration 4, from 0, to 400 and a linear ease, t 12 is a
// quarter of the way and gives 100, while t 15 gives nullopt.
std::optional<float> GameManager::RimTurn::AngleAt(double t) const {
  const double intoTurn = t - launchTime - pulse;
  if (intoTurn <= 0) return from;
  if (intoTurn >= duration) return std::nullopt;
  return from + (to - from) * engine::Evaluate(ease, static_cast<float>(intoTurn / duration));
}

// Distance from the circle's centre to where pins sit, as a share of the view's shorter side;
// callers negate it to get the point below the centre. Size 20 and aspect 0.5 give a view 40 high
// and 20 wide, so 20 * 0.125 = 2.5 times lineRadius. LEVEL must be set before the call.
float GameManager::positionTouchBorder() const {
  engine::Camera* cam = engine::Camera::main(engine());
  const float h = 2.f * cam->orthographicSize;
  const float w = h * cam->aspect();
  return std::min(w, h) * 0.25f * 0.5f * LEVEL->lineRadius;
}

// ---- Creation and enabling ----------------------------------------------------------------

void GameManager::OnCreate() {
  // The tween engine needs no start-up call: its defaults are in place from the first frame.
  engine::SceneObject* circle = engine().Find("Circle");
  CircleTransform = &circle->FindChild("SpriteCircleCenter")->transform();
  CircleBorder = &circle->FindChild("Border")->transform();
  Progress::Of(engine()).KeepLevelKeysPositive();
  // No attempt exists yet, so OnTouch refuses taps until CreateGame has run to its end.
  isGameOver = true;
  Dots.clear();
  engine::Camera::main(engine())->transform().SetPosition({0.f, 2.f, -10.f});
  PreparePoolDots();
  dialogs_ = &object().AddComponent<DialogRoutines>();
}

void GameManager::OnStart() {
  if (auto* sprite = CircleTransform->object().GetComponentInChildren<engine::SpriteRenderer>())
    sprite->SetColor(constant()->DotColor);
}

void GameManager::OnEnable() {
  ListenToTheScene(true);
}

void GameManager::OnDisable() {
  ListenToTheScene(false);
}

void GameManager::ListenToTheScene(bool on) {
  GameSession& session = GameSession::Of(engine());
  session.OnTouchScreen.SetSubscribed(engine::Bind<&GameManager::OnTouch>(this), on);
  session.CreateGame.SetSubscribed(engine::Bind<&GameManager::CreateGame>(this), on);
}

// ---- The pool -----------------------------------------------------------------------------

void GameManager::PreparePoolDots() {
  auto& pools = ObjectPoolingManager::Instance(engine());
  pools.DeletePool(*DotTemplate);
  pools.CreatePool(*DotTemplate, 20, 30);
  // A pixel count used as world units: a screen 1920 high puts the pins at y 3840, far outside a
  // view a few dozen units high.
  const float farAbove = 2.f * static_cast<float>(engine().screen().height);
  for (const auto& copy : pools.GetObjects(DotTemplate->name())) {
    if (!copy) continue;
    // Switched on before the setup, because enabling a pin runs its Reset, which would hide the
    // line again if it came after ActivateLine.
    copy->SetActive(true);
    copy->transform().SetAngle(0.f);
    DotManager& dot = DotOf(*copy);
    dot.SetScale();
    dot.ActivateLine();
    copy->transform().SetParent(&transform());
    copy->transform().SetPosition({0.f, farAbove, 0.f});
    copy->SetActive(false);
  }
}

engine::SceneObject* GameManager::SpawnDot() {
  // A level needs at most 15 pins and the pool holds up to 30, so it never runs dry; if it
  // did, the dead handle would stop the program with a message.
  engine::Ref<engine::SceneObject> dot =
      ObjectPoolingManager::Instance(engine()).GetObject(DotTemplate->name());
  dot->transform().SetParent(CircleTransform.get());
  return dot.get();
}

// Takes back every pin in use, from the rim and the column alike. Rim pins also leave
// CircleBorder, so turning the border for the next attempt does not carry them along.
void GameManager::DespawnAll() {
  for (const auto& copy :
       ObjectPoolingManager::Instance(engine()).GetObjects(DotTemplate->name())) {
    if (!copy || !copy->activeInHierarchy()) continue;
    copy->transform().SetAngle(0.f);
    DotManager& dot = DotOf(*copy);
    dot.SetScale();
    dot.DesactivateLine();
    copy->transform().SetParent(CircleTransform.get());
    copy->SetActive(false);
  }
}

// ---- Building an attempt ------------------------------------------------------------------

void GameManager::CreateGame(int level) {
  // Both flags stay closed while the attempt is being built, so neither a tap nor a contact
  // between half-placed pins counts; they open together once everything stands.
  isGameOver = true;
  playerCanShoot = false;
  engine().time().targetFrameRate = 60;
  engine().time().timeScale = 1.f;
  // Nothing to reclaim by hand: pins are reused, and everything else ends with its owner.
  SetLevel(level);
  StopAllRoutines();
  engine::Camera::main(engine())->SetBackgroundColor(constant()->BackgroundColor);
  // Comes before any spawning, so that the last attempt's pins are free for this one.
  DespawnAll();
  Dots.clear();
  // Everything below reads LEVEL, directly or through positionTouchBorder, so it is chosen first.
  LEVEL = &levelManager()->GetLevel(level);
  // The success animation scales the border, which is the parent of the rim pins, so it goes back
  // to 1 before pins are attached.
  CircleBorder->SetLocalScale({1.f, 1.f, 1.f});
  CreateDotOnCircle();
  CreateListDots();
  PositioningDotsToShoot();
  // Follows CreateDotOnCircle, because the turn starts from the border's present angle and pulses
  // the pins it finds there.
  LaunchRotateCircle();
  isGameOver = false;
  playerCanShoot = true;
  isSuccess = false;
  GameSession::Of(engine()).AttemptInPlay();
}

void GameManager::CreateDotOnCircle() {
  const int n = LEVEL->numberDotsOnCircle;
  for (int i = 0; i < n; ++i) {
    // The border is turned and the pin is always set at the same lowest point, then attached. With
    // n = 4 the border stands at 0, 90, 180 and 270 degrees, so the pins end up a quarter turn
    // apart. With n = 0 the loop, and its division, never runs.
    CircleBorder->SetAngle(static_cast<float>(i) * 360.f / static_cast<float>(n));
    engine::SceneObject* pin = SpawnDot();
    pin->transform().SetPosition({0.f, -positionTouchBorder(), 0.f});
    pin->transform().SetParent(CircleBorder.get());
    pin->transform().SetAngle(0.f);
    // Must precede the collider and line calls below: enabling the pin runs its Reset, which turns
    // both off.
    pin->SetActive(true);
    DotManager& dot = DotOf(*pin);
    ColliderOf(dot).set_enabled(true);
    dot.ActivateLine();
    dot.ActivateNum(false);
  }
}

void GameManager::CreateListDots() {
  // Numbers start at 1 and the pins are shot from the front, so the player sees them go in
  // counting order.
  for (int k = 1; k <= LEVEL->numberDotsToCreate; ++k) {
    DotManager& dot = DotOf(*SpawnDot());
    dot.SetNum(k);
    dot.ActivateNum(true);
    // Waiting pins must not touch anything: their contacts would count as a failure. ShootDot
    // turns the collider on.
    ColliderOf(dot).set_enabled(false);
    dot.transform().SetParent(CircleTransform.get());
    // The first waiting pin ever made fixes the spacing for the life of the scene.
    if (sizeDot == 0.f) sizeDot = dot.DotSprite->bounds().size.x * 1.1f;
    // A pin from the pool is where it was last left (in the old rim, or far above the view):
    // placed in its slot at once, it does not slide across the circle into the column.
    dot.transform().SetPosition({0.f, ColumnSlotY(Dots.size()), 0.f});
    Dots.emplace_back(&dot);
  }
}

// Slot 0 is the next pin to be shot, and higher slots lie lower. With a border distance of 2.5 and
// sizeDot 1, slot 0 is at -2 - 2.5 - 2 = -6.5 and slot 1 at -7.5.
float GameManager::ColumnSlotY(std::size_t slot) const {
  return -2.f - positionTouchBorder() - sizeDot * static_cast<float>(slot + 2);
}

// Sends each waiting pin to the slot of its present index, so after a pin leaves the front the
// others move up by one.
void GameManager::PositioningDotsToShoot() {
  auto& tweens = engine::TweenEngine::Of(engine());
  for (std::size_t i = 0; i < Dots.size(); ++i) {
    DotManager& dot = *Dots[i];
    // An earlier move may still be running; without the kill two tweens would pull the pin to
    // different slots.
    tweens.Kill(dot.transform());
    dot.SetScale();
    tweens.Move(dot.transform(), {0.f, ColumnSlotY(i), 0.f}, 0.2f, /*snapping=*/false);
    ColliderOf(dot).set_enabled(false);
  }
}

// Builds one turn of the rim, with an optional pulse of the lines before it, and calls itself
// again from OnLoop, so each launch draws a new length.
void GameManager::LaunchRotateCircle() {
  auto& tweens = engine::TweenEngine::Of(engine());
  // The old sequence goes first, or two of them would turn the border at once.
  if (sequence) sequence.Kill();
  sequence = tweens.Sequence();
  if (constant()->AnimLineAtEachTurn) {
    // The pins in the rim now; pins that land later are not pulsed by this turn.
    std::vector<engine::Ref<DotManager>> pins;
    // The pins are gathered as Refs and copied into the callback, which tests each one because a
    // pin may go while the pulse runs.
    for (engine::Transform* child : CircleBorder->children()) {
      if (!child->object().activeInHierarchy()) continue;
      if (auto* dot = child->object().GetComponent<DotManager>()) pins.emplace_back(dot);
    }
    sequence.Append(tweens
                        .Value(static_cast<float>(Constant::LINE_WIDHT), 18.f, kPulseStep,
                               [pins](float width) {
                                 for (const auto& pin : pins)
                                   if (pin) pin->SetLineScale(width);
                               })
                        .SetLoops(kPulseLoops, engine::LoopType::Yoyo));
  }
  // Starts at 360, so a turn is at least a full circle; the level's rotateVector then sets axis
  // and direction.
  const int d = engine().random().Range(360, 500);
  const glm::vec3 target = LEVEL->rotateVector() * static_cast<float>(d);
  sequence.Append(
      tweens.RotateTo(*CircleBorder, target, LEVEL->rotateDelay, engine::RotateMode::FullAngle)
          .SetEase(LEVEL->rotateEase));
  // The record AngleAt computes from. It must match the tweens appended above: same pulse length,
  // start, target, duration and ease, so a change there needs the same change here.
  rimTurn_ = {
      engine().time().time,  constant()->AnimLineAtEachTurn ? kPulseLoops * kPulseStep : 0.f,
      CircleBorder->angle(), target.z,
      LEVEL->rotateDelay,    LEVEL->rotateEase};
  sequence.SetLoops(LEVEL->rotateLoopType == engine::LoopType::Incremental ? 1 : 2,
                    LEVEL->rotateLoopType);
  sequence.SetLink(*this).OnLoop([this] { LaunchRotateCircle(); });
}

// ---- Shooting -----------------------------------------------------------------------------

void GameManager::OnTouch(glm::vec2 touchPos) {
  if (GameSession::Of(engine()).introShowing()) return;
  // The comparisons below are negated, so a coordinate that is not a number is refused as well. On
  // a screen 800 wide x 799.5 passes and 800 does not.
  const auto& screen = engine().screen();
  // The tap where it was taken, off the screen on any side: below 0 as well as at or past the
  // size (the bars of a letterboxed window lie on all four sides, not only right and above).
  if (!(touchPos.y < static_cast<float>(screen.height)) ||
      !(touchPos.x < static_cast<float>(screen.width)) || !(touchPos.x >= 0.f) ||
      !(touchPos.y >= 0.f))
    return;
  if (isGameOver) return;
  if (!playerCanShoot) return;
  // Between the landing of the last pin and the next level the column is empty, and front() needs
  // an element.
  if (Dots.empty()) return;
  ShootDot(Dots.front());
}

// The pin is passed by value: the caller hands over Dots.front(), and a reference to it would not
// survive the erase below.
void GameManager::ShootDot(engine::Ref<DotManager> d) {
  playerCanShoot = false;
  ColliderOf(*d).set_enabled(true);
  soundManager()->PlaySoundBeep();
  // The pin leaves the list before the column is rearranged, since PositioningDotsToShoot would
  // otherwise give it a slot again and turn off the collider just enabled.
  Dots.erase(Dots.begin());
  PositioningDotsToShoot();
  d->transform().SetPosition({0.f, -2.f * sizeDot - positionTouchBorder(), 0.f});
  auto& tweens = engine::TweenEngine::Of(engine());
  // Ends the pin's own move within the column, which would pull against the shot.
  tweens.Kill(d->transform());
  // The flight starts 2 * sizeDot below the border, so it has the same length and speed at every
  // level.
  tweens.MoveY(d->transform(), -positionTouchBorder(), kShotDuration, /*snapping=*/false)
      .SetEase(engine::Ease::Linear)
      .SetLink(*this)
      .OnUpdate([this, d] {
        playerCanShoot = false;
        // After a contact the pin stays where it is.
        if (isGameOver && d) engine::TweenEngine::Of(engine()).Kill(d->transform());
      })
      .OnComplete([this, d] {
        if (!d) return;
        d->ActivateLine();
        // Only from here on does the pin turn with the rim; in flight it belongs to the centre
        // sprite.
        d->transform().SetParent(CircleBorder.get());
        playerCanShoot = true;
        // The last pin has landed without a contact: the level is recorded before the animation
        // starts. AnimationCameraSuccess then sets isGameOver, so a later contact cannot turn the
        // success into a failure.
        if (Dots.empty() && !isGameOver) {
          isSuccess = true;
          Progress::Of(engine()).LevelCompleted();
        }
        if (isSuccess && !isGameOver) AnimationCameraSuccess();
        PositioningDotsToShoot();
      });
}

// ---- Outcomes -----------------------------------------------------------------------------

void GameManager::AnimationCameraGameOver() {
  // An attempt has one outcome: a second contact, or one after a success, changes nothing.
  if (isGameOver) return;
  auto& tweens = engine::TweenEngine::Of(engine());
  // Stops the rim, the flying pin and the column at once. It has to come before the tweens started
  // below, which it would end as well.
  tweens.KillAll();
  soundManager()->PlaySoundFail();
  isGameOver = true;

  Progress progress = Progress::Of(engine());
  // Counted before the label is written, so the label shows the lives after this failure.
  const bool lastLife = progress.FailedAttempt();
  lifeCount->SetText("Life : " + std::to_string(GameSession::Of(engine()).lives()) + "/3");
  // The last life does not cut the method short: the fail events still go out, and only the panel
  // and the disabled InputTouch hold the player back.
  if (lastLife) {
    gameOver->SetActive(true);
    progress.LastLifeLost();
    inputTouch->GetComponent<InputTouch>()->set_enabled(false);
    inter->ShowInterstitial();
  }
  StopAllRoutines();
  playerCanShoot = false;
  GameSession::Of(engine()).FailStarted();

  const glm::vec4 c0 = constant()->BackgroundColor;
  const float baseDelay = 0.3f;
  engine::Camera* cam = engine::Camera::main(engine());
  engine::Ref<engine::Camera> camera = cam;
  // A fade just killed may have left another colour, so this one starts from the level's
  // background.
  cam->SetBackgroundColor(c0);
  tweens.BackgroundColorTo(*cam, constant()->FailColor, baseDelay)
      .SetLink(*this)
      .OnComplete([this, camera, c0, baseDelay] {
        auto& tw = engine::TweenEngine::Of(engine());
        // Ordered before the camera test, so the failure completes even without a camera. It goes
        // out about 0.6 s after the contact, 0.3 s of fade and 0.3 s of real time, while the
        // colour goes back between 0.6 and 0.9 s.
        tw.DelayedCall(
              baseDelay, [this] { GameSession::Of(engine()).FailCompleted(); },
              /*realTime=*/true)
            .SetLink(*this);
        if (!camera) return;
        tw.BackgroundColorTo(*camera, c0, baseDelay)
            .SetDelay(baseDelay)
            .SetLink(*this)
            .OnComplete([this, camera, c0, baseDelay] {
              if (!camera) return;
              engine::TweenEngine::Of(engine())
                  .BackgroundColorTo(*camera, c0, baseDelay)
                  .SetDelay(baseDelay / 2.f);
            });
      });
  tweens.ShakePosition(cam->transform(), baseDelay, 1.f, 10, 90.f, false, true);
}

void GameManager::AnimationCameraSuccess() {
  // Keeps a success from following a failure, or from running twice.
  if (isGameOver) return;
  playerCanShoot = false;
  soundManager()->PlaySoundSuccess();
  isGameOver = true;
  GameSession::Of(engine()).SuccessStarted();

  const glm::vec4 c0 = constant()->BackgroundColor;
  const float baseDelay = 0.1f;
  auto& tweens = engine::TweenEngine::Of(engine());
  engine::Camera* cam = engine::Camera::main(engine());
  engine::Ref<engine::Camera> camera = cam;
  cam->SetBackgroundColor(c0);
  tweens.BackgroundColorTo(*cam, constant()->SuccessColor, baseDelay);
  tweens.ScaleTo(*CircleBorder, glm::vec3(2.f), 4.f * baseDelay)
      .SetLink(*this)
      .OnComplete([this, camera, c0, baseDelay] {
        engine::TweenEngine::Of(engine())
            .ScaleTo(*CircleBorder, glm::vec3(1.f), 4.f * baseDelay)
            .SetLink(*this)
            .OnComplete([this, camera, c0, baseDelay] {
              if (camera)
                engine::TweenEngine::Of(engine()).BackgroundColorTo(*camera, c0, baseDelay);
            });
        // Sent when the border is at its largest, 0.4 s in, and not after the shrinking, so the
        // move to the next level overlaps with it.
        GameSession::Of(engine()).SuccessCompleted();
      });
}

// ---- Dialogs ------------------------------------------------------------------------------

void GameManager::onMainMenuClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForMainMenu", kDialogWait, [this] {
    engine().LoadScene(SceneNames::kMainMenu);
    Progress::Of(engine()).LeftForMenu();
  });
}

void GameManager::onshareGameOverClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForshareGameOverClick", kDialogWait, [this] {
    // Shown first: its share is captured at the end of this frame, with the text set by then.
    sharegameOver->SetActive(true);
    const int level = GameSession::Of(engine()).level();
    sharegameOverLine->SetText("Playing Level " + std::to_string(level) + ".");
  });
}

void GameManager::LevelCompleteonMainMenuClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForlevelComplete", kDialogWait,
            [this] { engine().LoadScene(SceneNames::kMainMenu); });
}

void GameManager::LevelCompleteonShareClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForlevelCompleteShareClick", kDialogWait,
            [this] { shareImage2->SetActive(true); });
}

void GameManager::OnmessageBoxClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitFormessageBoxClick", kDialogWait,
            [this] { messageBox->SetActive(false); });
}

void GameManager::toGetLife() {
  PlayClickSound(*btnClickSound);
  rewardConti->ShowRewardedVideo();
  WaitThen(*dialogs_, "waitForToGetLife", 0.f, [] {});
}

void GameManager::OnRewardedBtnClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForRewardedBtnClick", kDialogWait,
            [this] { ContinueWithTwoLives(); });
}

void GameManager::OnexitMenuYESClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForExitYesBtn", kExitMenuWait,
            [this] { engine().LoadScene(SceneNames::kMainMenu); });
}

void GameManager::OnexitMenuNOClick() {
  ClickThen(*dialogs_, *btnClickSound, "waitForExitNoBtn", kExitMenuWait, [this] {
    // Both share panels close along with the menu, because OnUpdate opens it again while the back
    // key is held and either panel is active.
    sharegameOver->SetActive(false);
    shareImage2->SetActive(false);
    exitMenu->SetActive(false);
  });
}

void GameManager::ContinueWithTwoLives() {
  // The level needs nothing: the failed attempt's replay already rebuilt it behind the panel.
  Progress progress = Progress::Of(engine());
  // The lives are given back first, since the label below reads them from the session.
  progress.RewardedContinue();
  lifeCount->SetText("Life : " + std::to_string(GameSession::Of(engine()).lives()) + "/3");
  gameOver->SetActive(false);
  // Undoes the disabling done when the last life was lost; without it the replayed level would
  // take no input from this component.
  engine::Required(inputTouch->GetComponent<InputTouch>()).set_enabled(true);
  rewardedScreen->SetActive(false);
}

void GameManager::OnReawardedVideoSuccess(bool success) {
  if (success) AnimationCameraSuccess();
}

engine::Routine GameManager::waitforShow() {
  co_await engine::WaitSeconds{1.f};
  inter->ShowInterstitial();
}

// ---- Every frame, pause and quit ------------------------------------------------------------

void GameManager::OnUpdate() {
  // One interstitial after every third completed level, counted across failures and scenes;
  // the count starts again whether or not one was ready.
  if (Progress::Of(engine()).InterstitialDue()) inter->ShowInterstitial();
  // Every frame the key is held, not only the first.
  if (BackKeyHeld(engine()) && (sharegameOver->activeSelf() || shareImage2->activeSelf())) {
    exitMenu->SetActive(true);
    inter->ShowInterstitial();
  }
}

// Time scale 0 halts whatever runs on game time. Coming back sets it to 1 outright, whatever it
// was before the pause.
void GameManager::OnApplicationPause(bool pause) {
  engine().UnloadUnusedAssets();
  if (pause) {
    engine().time().timeScale = 0.f;
  } else {
    engine().time().timeScale = 1.f;
    engine().time().targetFrameRate = 60;
  }
}

void GameManager::OnApplicationQuit() {
  engine().UnloadUnusedAssets();
  // Writes out preferences that were changed without a save of their own.
  engine().prefs().Save();
}

}  // namespace Quorvel::ABC
