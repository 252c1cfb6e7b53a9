#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/stand_ins.h"
#include "engine/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace engine {
class Camera;
class TweenEngine;
}  // namespace engine

namespace Quorvel::ABC {
class CanvasManager;
class DotManager;
class GameManager;
}  // namespace Quorvel::ABC

namespace vorlix_test {

/// When one of GameManager's outcome events was raised.
struct OutcomeMoment {
  std::int64_t frame = 0;
  double time = 0;      // scaled seconds
  double realTime = 0;  // unscaled seconds
  /// Live tweens of the tween engine inside the raise.
  int liveTweens = 0;
};

/// Records every raise of GameManager's four outcome events while it lives. The events are
/// process-wide, so it subscribes in its constructor and always unsubscribes in its destructor.
class OutcomeLog {
 public:
  explicit OutcomeLog(engine::Engine& engine);
  ~OutcomeLog();
  OutcomeLog(const OutcomeLog&) = delete;
  OutcomeLog& operator=(const OutcomeLog&) = delete;

  void OnSuccessStart() { Record(successStart); }
  void OnSuccessComplete() { Record(successComplete); }
  void OnFailStart() { Record(failStart); }
  void OnFailComplete() { Record(failComplete); }

  std::vector<OutcomeMoment> successStart, successComplete, failStart, failComplete;
  /// Called inside every raise, after it was recorded: a test's look at the game's state at
  /// that very moment, before anything later in the frame can change it.
  std::function<void()> inside;

 private:
  void Record(std::vector<OutcomeMoment>& moments);
  engine::Engine& engine_;
};

/// The real "GamePlay" scene, headless (540 x 960, nothing drawn unless a fixture asks for
/// the pictures), with a fresh in-memory preference store, a fixed random seed and the
/// platform stand-ins (a temporary cache folder; ads off, so that every load fails at once and
/// nothing covers the game, unless a test turns them on through `ads()` before loading),
/// stepped in frames of 1/60 s.
/// A fixture made with a `DrawnTarget` draws through the headless SDL backend into a target of
/// that size (letterboxed like a window), and polls SDL's event queue every frame.
///
/// Keys written through `prefs()` before `LoadGame()` are what the scene starts with. Taps go
/// through the engine's input, so the UI's click path and the game's own touch polling both
/// see them, as a player's would.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  /// Timings are checked to within one frame.
  static constexpr double kOneFrame = kFrame + 1e-6;
  static constexpr std::uint64_t kSeed = 20240611;

  /// An offscreen target of this many pixels, the game area letterboxed in it.
  struct DrawnTarget {
    int width = 540;
    int height = 960;
  };

  GameFixture() : GameFixture(/*draw=*/false) {}
  /// With `draw`, every frame is drawn, as for screenshots.
  explicit GameFixture(bool draw);
  explicit GameFixture(DrawnTarget target);

  engine::PrefStore& prefs() { return engine.prefs(); }
  engine::HouseAdNetwork& ads() { return *engine.GetSystem<engine::HouseAdNetwork>(); }

  // Frames.
  void Step(int frames = 1);
  /// Whole frames covering `seconds`.
  void StepSeconds(double seconds);
  /// Steps until `done` holds (tested before every frame); false when `maxFrames` ran out.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60);

  /// Loads "GamePlay" and runs the frame that builds it.
  void LoadGame();
  /// Steps until the intro's opening has uncovered its buttons.
  void WaitForIntro();
  /// Presses the intro's settings button and steps until its column has unfolded, so that the
  /// buttons folded under it can be pressed.
  void OpenIntroSettings();
  /// Loads the scene, presses play and steps until the intro is gone and the level is in play.
  void StartPlaying();

  // Input.
  /// A tap at the centre of the active UI object `name`, found as a script's `press` finds it,
  /// once it is seen (frames first while a panel above it fades in, 2 s at most); returns
  /// after the frame in which the click ran (the tap's release).
  void Press(std::string_view name);
  /// A tap at the centre of the screen; returns after the frame in which the game saw it.
  void TapShot();

  // The scene.
  Quorvel::ABC::GameManager& game();
  Quorvel::ABC::CanvasManager& canvas();
  engine::Camera& camera();
  engine::TweenEngine& tweens();
  /// First object of that name, active or not (engine.Find sees active ones only).
  engine::SceneObject* FindAny(std::string_view name) const;
  /// Active pins stuck in the rim, in the rim's child order.
  std::vector<Quorvel::ABC::DotManager*> RimPins();
  /// World distance from `pin` to the nearest other active pin.
  float NearestPinDistance(const Quorvel::ABC::DotManager& pin);

  // Shooting.
  /// The smallest distance between the top waiting pin, if it were fired in the next frame,
  /// and any rim pin during its flight and just after landing, from the rim's planned turn;
  /// nothing when no shot can be fired now or the planned turn ends before the landing.
  std::optional<float> ClosestApproachOfNextShot();
  /// Waits for a moment when `accept` takes the predicted closest approach, then fires; false
  /// when no such moment came within `maxSeconds`.
  bool ShootWhen(const std::function<bool(float)>& accept, double maxSeconds = 30);
  /// Fires at a moment when the pin lands clear of every rim pin, and steps until it landed
  /// (or the attempt ended).
  bool ShootClear();
  /// Fires so that the pin lands on a rim pin: the contact is certain. Needs a rim pin.
  bool ShootIntoRimPin();
  /// Fires every waiting pin clear of the rim; true when the level was completed.
  bool WinLevel();

  TempFolder cache;
  engine::Engine engine;
  engine::StandIns standIns;
  OutcomeLog outcomes{engine};

 private:
  void Install(int width, int height, bool draw);
};

}  // namespace vorlix_test
