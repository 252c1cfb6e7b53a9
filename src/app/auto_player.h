#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace Quorvel::ABC {
class GameManager;
class IntroMenu;
}  // namespace Quorvel::ABC

namespace vorlix {

/// The bot: taps for the player, from the first scene on: through the splash (which takes no
/// input), a name typed when the name entry asks for one, the main menu's play (confirmation
/// panels answered "no", the no-internet panel's OK), the intro's play button, then a shot
/// whenever the pin would land clear of every rim pin by `margin` world units, and near the
/// spot that keeps the gaps for the pins still to come as even as they can be.
///
/// It reads what a careful player could see or work out: the rim's planned turn, the angles of
/// the pins on the rim, the 0.1 s flight. It never looks at an outcome.
///
/// It plays on through what the ads add, as a player would: it closes an interstitial once its
/// close button takes presses, watches a rewarded video to its end before closing it, and at
/// game over takes the rewarded continue (the video, then the reward panel's button); when no
/// video is ready it dismisses the message box and asks again a little later.
class AutoPlayer : public engine::EngineSystem {
 public:
  struct Stats {
    int shots = 0;
    /// Smallest predicted clearance at a landing, in world units (infinity before any shot
    /// that had a rim pin to clear).
    float minClearance = std::numeric_limits<float>::infinity();
    /// Full-screen ad cards closed, and continues taken at game over.
    int adsClosed = 0;
    int continues = 0;
  };

  explicit AutoPlayer(float margin = 0.04f) : margin_(margin) {}
  void PollEvents(engine::Engine& engine) override;
  const Stats& stats() const { return stats_; }

 private:
  /// Ad cards and the game scene's dialogs; true when one of them holds the bot this frame.
  bool HandleScreens(engine::Engine& engine);
  /// The splash, the name entry and the main menu: true when one of them holds the bot.
  bool HandleFrontEnd(engine::Engine& engine);
  /// A tap at the centre of the active UI object `name`, at most one a second per bot.
  bool Press(engine::Engine& engine, const char* name);

  /// The clearance the shot would land with if fired this frame, or nothing when this is not
  /// a good moment.
  /// `waited`: seconds the pin at the top of the column has been ready.
  std::optional<float> JudgeShot(engine::Engine& engine, Quorvel::ABC::GameManager& gm,
                                 double waited) const;
  /// The shot as it would fly if fired this frame.
  struct Aim {
    float pinRadius = 0;  // the flying pin's, in world units
    float radius = 0;     // the rim's, where the pin lands
    double dt = 0;        // a frame
    double shotTime = 0;  // when the pin starts its flight
    float startY = 0;     // where it starts, below the centre
    int landingFrames = 0;
  };
  /// The aim, or nothing when no shot can be fired now (game over, a pin in flight, none left).
  std::optional<Aim> TakeAim(engine::Engine& engine, Quorvel::ABC::GameManager& gm) const;
  /// The rim's pins into the scratch list; false when it has none.
  bool FindRimPins(const engine::Transform& rim) const;
  /// The smallest clearance between the flying pin and any rim pin over the flight, or nothing
  /// when it is under the margin or the rim's turn ends during the flight.
  std::optional<float> FlightClearance(Quorvel::ABC::GameManager& gm, const Aim& aim) const;
  /// Rim pin `i`'s angle on the rim relative to the rim's own `rimNow`, worked out once.
  float RimOffset(std::size_t i, float rimNow) const;
  /// The rim's planned angle `j` frames after the shot (j from -1), worked out once.
  const std::optional<float>& RimAngle(Quorvel::ABC::GameManager& gm, const Aim& aim, int j) const;
  /// The landing leaves the pins still to come room to spread about as evenly as now.
  bool LandingKeepsTheSpread(Quorvel::ABC::GameManager& gm, const Aim& aim, double waited) const;

  float margin_;
  Stats stats_;
  double lastPress_ = -1e9;
  double lastDialogPress_ = -1e9;
  std::uint64_t card_ = 0;  // the ad whose card is up, by the network's number
  double cardSince_ = 0;
  double nextVideoAsk_ = 0;
  std::size_t lastWaiting_ = 0;
  double waitingSince_ = 0;
  // The scene's intro and game manager, held while they live rather than looked for in every
  // frame (that search was most of the level verifier's time).
  engine::Ref<Quorvel::ABC::IntroMenu> intro_;
  engine::Ref<Quorvel::ABC::GameManager> game_;
  /// Whether the rim's child at `index` of its children is a pin, remembered for the child at
  /// that place while it lives: the judge asks for every child in every frame, a child stays
  /// what it was made as, and children are seldom added (a pin lands) or taken away.
  bool IsPin(std::size_t index, engine::Transform& child) const;
  struct Known {
    engine::Ref<engine::Transform> child;
    bool pin = false;
  };
  mutable std::vector<Known> rimKnown_;
  /// The judge's working lists, kept between frames so that judging allocates nothing.
  struct Scratch {
    std::vector<engine::Transform*> rimChildren;  // this judgement's rim pins
    std::vector<float> offsets, rel, gaps, after;
    std::vector<char> offsetKnown;
    std::vector<std::optional<float>> rimAngles;  // the rim at each frame of the flight
    std::vector<char> angleKnown;
    std::vector<glm::vec2> at;  // one rim pin at each frame of the flight
    std::vector<char> placed;
  };
  mutable Scratch scratch_;
  /// Where among the rim pins the last blocked shot was blocked: looked at first next time.
  mutable std::size_t blocker_ = 0;
};

}  // namespace vorlix
