// The game scene as a player sees it: level 24 in play with a pin in flight. A frame of play
// without drawing, building the level, and a frame with the headless software renderer at
// 540x960.

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "app/engine_setup.h"
#include "core/pref_keys.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "play/game_manager.h"
#include "scenes/scene_list.h"

namespace {

using Quorvel::ABC::GameManager;
namespace keys = Quorvel::ABC::PrefKeys;

constexpr int kLevel = 24;
constexpr double kStep = 1.0 / 60.0;

// The game scene loaded headless, past the intro, with level 24 built and one pin fired.
class Game {
 public:
  explicit Game(bool draw) {
    e_.random().Seed(kLevel);
    auto& prefs = e_.prefs();
    prefs.SetInt(keys::kLevel, kLevel);
    prefs.SetInt(keys::kLevelPlayed, kLevel);
    prefs.SetInt(keys::kLife, 3);
    prefs.SetInt(keys::kSoundOn, 0);
    vorlix::InstallEngineSystems(e_, /*headless=*/true, 540, 960, draw);
    vorlix::RegisterScenes(e_);
    e_.LoadScene("GamePlay");
    // Press play now and then until the intro lets the tap through and the level is built.
    for (int frame = 0; !Ready(); ++frame) {
      if (frame > 60 * 60) {
        std::fprintf(stderr, "bench_game: level %d did not start\n", kLevel);
        std::abort();
      }
      if (frame % 30 == 29)
        if (auto at = engine::LocateUIObject(e_, "buttonPlayIntro")) e_.input().InjectTap(*at);
      e_.Frame(kStep);
    }
    Fire();
  }

  engine::Engine& engine() { return e_; }
  GameManager& manager() { return *gm_; }

  // A tap at the screen's centre: the top pin of the column flies (handled next frame).
  void Fire() {
    const auto& s = e_.screen();
    e_.input().InjectTap({s.width * 0.5f, s.height * 0.5f});
    e_.Frame(kStep);
  }

  // One frame of play. A landed pin is followed by the next one, so a pin is nearly always in
  // flight; when the attempt ends (a touch, or the column is empty) the level is built again
  // outside the timed region.
  void PlayFrame(benchmark::State& state) {
    e_.Frame(kStep);
    if (gm_->isGameOver) {
      state.PauseTiming();
      gm_->CreateGame(kLevel);
      Fire();
      ++rebuilds_;
      state.ResumeTiming();
    } else if (gm_->playerCanShoot) {
      const auto& s = e_.screen();
      e_.input().InjectTap({s.width * 0.5f, s.height * 0.5f});
    }
  }

  int rebuilds() const { return rebuilds_; }

 private:
  bool Ready() {
    gm_ = e_.FindFirst<GameManager>();
    return gm_ && gm_->Level() == kLevel && !gm_->isGameOver;
  }

  engine::Log::Capture quiet_;  // the game's own log lines are not the benchmark's output
  engine::Engine e_;
  GameManager* gm_ = nullptr;
  int rebuilds_ = 0;
};

void PlayFrames(benchmark::State& state, bool draw) {
  Game game(draw);
  for (auto _ : state) game.PlayFrame(state);
  state.counters["rebuilds"] = game.rebuilds();
}

void BM_GamePlayFrameLogic(benchmark::State& state) {
  PlayFrames(state, false);
}

void BM_GameCreateGame(benchmark::State& state) {
  Game game(false);
  for (auto _ : state) {
    // A frame between builds, as in play: it sweeps the killed tweens and steps the physics,
    // which would otherwise pile up and be counted against the build.
    state.PauseTiming();
    game.engine().Frame(kStep);
    state.ResumeTiming();
    game.manager().CreateGame(kLevel);
    benchmark::DoNotOptimize(game.manager().waitingDots().data());
  }
}

void BM_GamePlayFrameDrawn(benchmark::State& state) {
  PlayFrames(state, true);
}

BENCHMARK(BM_GamePlayFrameLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameCreateGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
