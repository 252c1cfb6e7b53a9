#include "support/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/engine_setup.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/delegate.h"
#include "engine/core/random.h"
#include "engine/input/input_state.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/game_services.h"
#include "engine/platform/share_sheet.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "play/canvas_manager.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "scenes/scene_list.h"

namespace vorlix_test {

using Quorvel::ABC::CanvasManager;
using Quorvel::ABC::DotManager;
using Quorvel::ABC::GameManager;

namespace {

// Frames of the shot's flight (0.1 s) and a little after, over which a shot is judged.
constexpr int kJudgedFrames = 10;
// Divides the flight into steps: 0.1 s at 60 frames a second is 6 frames.
constexpr int kFlightFrames = 6;
// Clearance kept beyond touching when a shot is meant to land free.
constexpr float kClearMargin = 0.3f;
// How near a rim pin must pass the landing point for a shot meant to hit it.
constexpr float kHitDistance = 0.1f;

}  // namespace

// ---- OutcomeLog ---------------------------------------------------------------------------

OutcomeLog::OutcomeLog(engine::Engine& engine) : engine_(engine) {
  GameManager::SubscribeSuccessStart(engine_, engine::Bind<&OutcomeLog::OnSuccessStart>(this));
  GameManager::SubscribeSuccessComplete(engine_,
                                        engine::Bind<&OutcomeLog::OnSuccessComplete>(this));
  GameManager::SubscribeFailStart(engine_, engine::Bind<&OutcomeLog::OnFailStart>(this));
  GameManager::SubscribeFailComplete(engine_, engine::Bind<&OutcomeLog::OnFailComplete>(this));
}

// Each binding repeats the method and object given in the constructor, so that the same handler is
// taken off. Without this, the game could call into a log that no longer exists.
OutcomeLog::~OutcomeLog() {
  GameManager::UnsubscribeSuccessStart(engine_, engine::Bind<&OutcomeLog::OnSuccessStart>(this));
  GameManager::UnsubscribeSuccessComplete(engine_,
                                          engine::Bind<&OutcomeLog::OnSuccessComplete>(this));
  GameManager::UnsubscribeFailStart(engine_, engine::Bind<&OutcomeLog::OnFailStart>(this));
  GameManager::UnsubscribeFailComplete(engine_, engine::Bind<&OutcomeLog::OnFailComplete>(this));
}

// The moment is stored before the hook runs, so code in `inside` already finds it in the log. A
// live count of -1 means there is no tween engine, which differs from 0, an engine with nothing
// running.
void OutcomeLog::Record(std::vector<OutcomeMoment>& moments) {
  const engine::Time& t = engine_.time();
  auto* tweens = engine_.GetSystem<engine::TweenEngine>();
  moments.push_back({t.frameCount, t.time, t.unscaledTime, tweens ? tweens->liveCount() : -1});
  if (inside) inside();
}

// ---- GameFixture --------------------------------------------------------------------------

GameFixture::GameFixture(bool draw) {
  Install(540, 960, draw);
}

GameFixture::GameFixture(DrawnTarget target) {
  Install(target.width, target.height, /*draw=*/true);
}

void GameFixture::Install(int width, int height, bool draw) {
  engine.random().Seed(kSeed);
  engine.SetPrefs(engine::PrefStore());
  engine::StandInOptions platform;
  platform.ads = engine::AdFill::Off;
  platform.cacheFolder = cache.path();
  vorlix::InstallEngineSystems(engine, /*headless=*/true, width, height, draw, platform);
  standIns.ads = engine.GetSystem<engine::AdNetwork>();
  standIns.services = engine.GetSystem<engine::GameServices>();
  standIns.share = engine.GetSystem<engine::ShareSheet>();
  standIns.android = engine.GetSystem<engine::AndroidBridge>();
  vorlix::RegisterScenes(engine);
}

void GameFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
}

// Rounds up to whole frames, so at least the asked time passes: 6.6 frames become 7. The small
// subtraction keeps a rounding error just above a whole number, such as 6.0000000001, from costing
// an extra frame.
void GameFixture::StepSeconds(double seconds) {
  Step(static_cast<int>(std::ceil(seconds / kFrame - 1e-9)));
}

// The condition is tested before each step and once more after the last, so one that already holds
// costs no frame, and one met by the final frame still counts.
bool GameFixture::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

void GameFixture::LoadGame() {
  engine.LoadScene("GamePlay");
  Step();
  ASSERT_EQ(engine.sceneName(), "GamePlay");
}

void GameFixture::WaitForIntro() {
  // The hider has slid beside the content once it rests at its own width.
  ASSERT_TRUE(StepUntil([&] {
    // Both objects are looked up anew in each frame, as they may not be there yet. A positive x
    // alone is not enough, since the slide may still be under way.
    engine::SceneObject* hider = engine.Find("PanelHidder");
    engine::SceneObject* button = engine.Find("buttonPlayIntro");
    return hider && button && hider->transform().localPosition().x > 0.f &&
           !tweens().IsTweening(hider->transform());
  })) << "the intro never uncovered its buttons";
}

void GameFixture::OpenIntroSettings() {
  Press("buttonSetting");
  auto* setting = engine.Find("buttonSetting");
  ASSERT_NE(setting, nullptr);
  auto* button = setting->GetComponent<engine::Button>();
  // The button takes clicks again once its column has unfolded.
  ASSERT_TRUE(StepUntil([&] { return button->enabled(); })) << "the column never unfolded";
}

// A fatal assertion in a helper leaves that helper alone, so the steps after it here still run.
void GameFixture::StartPlaying() {
  LoadGame();
  WaitForIntro();
  Press("buttonPlayIntro");
  ASSERT_TRUE(StepUntil([&] {
    // FindAny is needed here because the intro has to be found after it was switched off.
    auto* intro = FindAny("IntroMenuGO");
    return intro && !intro->activeSelf();
  })) << "the intro never went away";
  ASSERT_FALSE(game().isGameOver) << "no attempt in play after the intro";
}

void GameFixture::Press(std::string_view name) {
  // As a player would: once it is seen (a panel fading in takes presses past half opaque).
  StepUntil(
      [&] {
        // A missing object ends the wait at once, so a wrong name fails at the assertion below
        // without 120 frames being spent.
        engine::SceneObject* o = engine.Find(name);
        return !o || engine::GroupAlpha(*o) > engine::kSeenAlpha;
      },
      120);
  std::optional<glm::vec2> at = engine::LocateUIObject(engine, name);
  ASSERT_TRUE(at.has_value()) << "no active UI object named " << name;
  engine.input().InjectTap(*at);
  Step(2);  // the press, then the release that clicks
}

void GameFixture::TapShot() {
  const engine::Screen& s = engine.screen();
  engine.input().InjectTap({s.width * 0.5f, s.height * 0.5f});
  Step();
}

// Returns a reference, so with no manager there is nothing to give back: the failure is recorded
// and the whole test program stops.
GameManager& GameFixture::game() {
  auto* gm = engine.FindFirst<GameManager>();
  if (!gm) {
    ADD_FAILURE() << "the scene has no GameManager";
    std::abort();
  }
  return *gm;
}

CanvasManager& GameFixture::canvas() {
  auto* cm = engine.FindFirst<CanvasManager>();
  if (!cm) {
    ADD_FAILURE() << "the scene has no CanvasManager";
    std::abort();
  }
  return *cm;
}

engine::Camera& GameFixture::camera() {
  return *engine::Camera::main(engine);
}

engine::TweenEngine& GameFixture::tweens() {
  return engine::TweenEngine::Of(engine);
}

engine::SceneObject* GameFixture::FindAny(std::string_view name) const {
  for (const auto& o : engine.objects())
    if (o->alive() && o->name() == name) return o.get();
  return nullptr;
}

std::vector<DotManager*> GameFixture::RimPins() {
  std::vector<DotManager*> pins;
  for (engine::Transform* child : game().CircleBorder->children()) {
    if (!child->object().activeInHierarchy()) continue;
    if (auto* dot = child->object().GetComponent<DotManager>()) pins.push_back(dot);
  }
  return pins;
}

// Gives infinity when there is no other pin. Pins still waiting to be shot are compared too, if
// FindAll returns them, not just those on the rim.
float GameFixture::NearestPinDistance(const DotManager& pin) {
  std::vector<DotManager*> all;
  engine.FindAll(all);
  float nearest = std::numeric_limits<float>::infinity();
  const glm::vec3 at = pin.transform().position();
  for (DotManager* other : all)
    if (other != &pin)
      nearest = std::min(nearest, glm::distance(at, other->transform().position()));
  return nearest;
}

// Empty means no shot can be judged now: the attempt is over, shooting is barred, no pin waits or
// the rim's turn gives no angle. Infinity means a free rim. Distances are between centres, with
// the rim's centre taken as the origin.
std::optional<float> GameFixture::ClosestApproachOfNextShot() {
  GameManager& gm = game();
  if (gm.isGameOver || !gm.playerCanShoot || gm.waitingDots().empty()) return std::nullopt;
  const float r = gm.positionTouchBorder();
  const float s = gm.sizeDotValue();
  const GameManager::RimTurn& turn = gm.rimTurn();
  const float rimNow = gm.CircleBorder->angle();

  struct Placed {
    float radius, offset;  // polar place relative to the rim's own rotation
  };
  // Taking off the rim's present angle leaves an offset that stays fixed as it turns. A pin seen
  // at -60 degrees with the rim at 30 has offset -90, and will be at -50 once the rim reaches 40.
  std::vector<Placed> placed;
  for (DotManager* pin : RimPins()) {
    const glm::vec3 p = pin->transform().position();
    placed.push_back({std::hypot(p.x, p.y), glm::degrees(std::atan2(p.y, p.x)) - rimNow});
  }
  if (placed.empty()) return std::numeric_limits<float>::infinity();

  // The tap is taken in the next frame, the pin jumps to just below the rim and flies up
  // over the following 0.1 s.
  const double now = engine.time().time;
  float closest = std::numeric_limits<float>::infinity();
  for (int j = 1; j <= kJudgedFrames; ++j) {
    std::optional<float> rim = turn.AngleAt(now + j * kFrame);
    if (!rim) return std::nullopt;
    // Frame 1 gives 0, the start at -r - 2s; frame 4 gives 0.5, at -r - s; frame 7 gives 1, the
    // landing point at -r. Frames 8 to 10 stay there while the rim turns on, so a pin arriving
    // just after the landing counts too.
    const float progress = std::clamp(static_cast<float>(j - 1) / kFlightFrames, 0.f, 1.f);
    const glm::vec2 flying{0.f, -2.f * s - r + 2.f * s * progress};
    for (const Placed& p : placed) {
      const float a = glm::radians(*rim + p.offset);
      const glm::vec2 pin{p.radius * std::cos(a), p.radius * std::sin(a)};
      closest = std::min(closest, glm::distance(flying, pin));
    }
  }
  return closest;
}

// The tap follows the judgement with no frame between, because the prediction starts from the
// present time. Frames without a prediction are stepped over. True means the shot was tapped, not
// that it has landed.
bool GameFixture::ShootWhen(const std::function<bool(float)>& accept, double maxSeconds) {
  const int frames = static_cast<int>(maxSeconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    if (std::optional<float> d = ClosestApproachOfNextShot(); d && accept(*d)) {
      TapShot();
      return true;
    }
    Step();
  }
  return false;
}

// Needs a waiting pin, as the front one is read at once. Two equal circles touch at twice their
// radius, so a radius of 0.5 asks for a distance of at least 1.3. True also comes back when the
// attempt ended, so the caller must look at the outcome.
bool GameFixture::ShootClear() {
  GameManager& gm = game();
  const DotManager& top = *gm.waitingDots().front();
  const float touching = 2.f * top.GetComponent<engine::CircleCollider2D>()->radius;
  if (!ShootWhen([&](float d) { return d >= touching + kClearMargin; })) return false;
  return StepUntil([&] { return gm.playerCanShoot || gm.isGameOver; }, 60);
}

bool GameFixture::ShootIntoRimPin() {
  // With a free rim the distance is infinite and never small enough, so this saves waiting out the
  // whole time limit.
  if (RimPins().empty()) return false;
  return ShootWhen([](float d) { return d <= kHitDistance; });
}

// Counts from the successes already logged, so earlier wins do not matter, but a failure logged at
// any time before makes this false.
bool GameFixture::WinLevel() {
  GameManager& gm = game();
  const std::size_t successes = outcomes.successStart.size();
  while (!gm.waitingDots().empty() && !gm.isGameOver)
    if (!ShootClear()) return false;
  return outcomes.successStart.size() == successes + 1 && outcomes.failStart.empty();
}

}  // namespace vorlix_test
