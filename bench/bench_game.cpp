// The game scene as a player sees it: level 24 in play with a pin in flight. A frame of play
// without drawing, building the level, and a frame with the headless software renderer at
// 540x960.

#include <benchmark/benchmark.h>

#include "game_session.h"

namespace {

using bench::GameSession;

void PlayFrames(benchmark::State& state, bool draw) {
  GameSession game(draw);
  game.DrawEveryFrame();
  for (auto _ : state) {
    game.Frame();
    state.PauseTiming();
    game.Continue();
    state.ResumeTiming();
  }
  state.counters["rebuilds"] = game.rebuilds();
}

void BM_GamePlayFrameLogic(benchmark::State& state) {
  PlayFrames(state, false);
}

void BM_GameCreateGame(benchmark::State& state) {
  GameSession game(false);
  for (auto _ : state) {
    // A frame between builds, as in play: it sweeps the killed tweens and steps the physics,
    // which would otherwise pile up and be counted against the build.
    state.PauseTiming();
    game.engine().Frame(GameSession::kStep);
    state.ResumeTiming();
    game.manager().CreateGame(GameSession::kLevel);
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
