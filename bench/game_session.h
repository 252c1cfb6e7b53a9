#pragma once

// The game scene as a player sees it, for the benchmarks: level 24 in play, headless (at
// 540x960 unless told), with a pin nearly always in flight.

#include <cstdio>
#include <cstdlib>

#include "app/engine_setup.h"
#include "engine/backend/presentation.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_state.h"
#include "engine/prefs/pref_store.h"
#include "play/game_manager.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"

namespace bench {

/// The game scene loaded headless, past the intro, with level 24 (or `level`) built and one pin
/// fired.
class GameSession {
 public:
  static constexpr int kLevel = 24;
  static constexpr double kStep = 1.0 / 60.0;

  explicit GameSession(bool draw, int width = 540, int height = 960, int level = kLevel)
      : level_(level) {
    e_.random().Seed(level_);
    auto& prefs = e_.prefs();
    namespace keys = Quorvel::ABC::PrefKeys;
    prefs.SetInt(keys::kLevel, level_);
    prefs.SetInt(keys::kLevelPlayed, level_);
    prefs.SetInt(keys::kLife, 3);
    prefs.SetInt(keys::kSoundOn, 0);
    vorlix::InstallEngineSystems(e_, /*headless=*/true, width, height, draw);
    vorlix::RegisterScenes(e_);
    e_.LoadScene("GamePlay");
    // Press play now and then until the intro lets the tap through and the level is built.
    for (int frame = 0; !Ready(); ++frame) {
      if (frame > 60 * 60) {
        std::fprintf(stderr, "bench: level %d did not start\n", level_);
        std::abort();
      }
      if (frame % 30 == 29)
        if (auto at = engine::LocateUIObject(e_, "buttonPlayIntro")) e_.input().InjectTap(*at);
      e_.Frame(kStep);
    }
    Fire();
  }

  engine::Engine& engine() { return e_; }
  Quorvel::ABC::GameManager& manager() { return *gm_; }

  /// Draws every frame's pixels, as if each were captured (headless runs draw only those).
  void DrawEveryFrame() {
    if (auto* p = e_.GetSystem<engine::PresentationSystem>()) p->SetDrawEveryFrame(true);
  }

  /// Every frame drawn is drawn whole, not only where it changed.
  void RedrawWhole() {
    if (auto* p = e_.GetSystem<engine::PresentationSystem>()) p->SetRedrawWhole(true);
  }

  /// One frame of play (the part to time).
  void Frame() { e_.Frame(kStep); }

  /// What follows a frame of play, not to be timed: a landed pin is followed by the next one,
  /// so a pin is nearly always in flight; when the attempt has ended (a touch, or the column
  /// is empty) the level is built again. True when it was rebuilt.
  bool Continue() {
    if (gm_->isGameOver) {
      gm_->CreateGame(level_);
      Fire();
      ++rebuilds_;
      return true;
    }
    if (gm_->playerCanShoot) Tap();
    return false;
  }

  int rebuilds() const { return rebuilds_; }

 private:
  bool Ready() {
    gm_ = e_.FindFirst<Quorvel::ABC::GameManager>();
    return gm_ && gm_->Level() == level_ && !gm_->isGameOver;
  }
  // A tap at the screen's centre: the top pin of the column flies (handled next frame).
  void Tap() {
    const auto& s = e_.screen();
    e_.input().InjectTap({s.width * 0.5f, s.height * 0.5f});
  }
  void Fire() {
    Tap();
    e_.Frame(kStep);
  }

  int level_;
  engine::Log::Capture quiet_;  // the game's own log lines are not the benchmark's output
  engine::Engine e_;
  Quorvel::ABC::GameManager* gm_ = nullptr;
  int rebuilds_ = 0;
};

}  // namespace bench
