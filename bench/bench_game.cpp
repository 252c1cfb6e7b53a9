// The game scene as a player sees it: level 24 in play with a pin in flight. A frame of play
// without drawing, building the level, a frame with the headless software renderer at 540x960,
// and a frame with every pixel drawn at 540x960 and 1080x1920 (the game alone, for profiling
// what bench_vs_bare compares); and level 1 drawn at the phone's game area, beside the web's.

#include <benchmark/benchmark.h>

#include "game_session.h"

namespace {

using bench::GameSession;

void Play(benchmark::State& state, GameSession& game, bool whole) {
  game.DrawEveryFrame();
  if (whole) game.RedrawWhole();
  for (auto _ : state) {
    game.Frame();
    state.PauseTiming();
    game.Continue();
    state.ResumeTiming();
  }
  state.counters["rebuilds"] = game.rebuilds();
}

void PlayFrames(benchmark::State& state, bool draw, bool whole = false, int scale = 1) {
  GameSession game(draw, 540 * scale, 960 * scale);
  Play(state, game, whole);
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

void BM_GamePlayFrameDrawnWhole(benchmark::State& state) {
  PlayFrames(state, true, true, static_cast<int>(state.range(0)));
}

// What the web benchmark plays (bench/web_frame.js): level 1 on a phone's whole screen, the
// game area of 412x915 CSS pixels at 2.625 (1081x2401, letterboxed to 1081x1921).
void BM_GamePlayFrameDrawnPhone(benchmark::State& state) {
  GameSession game(true, 1081, 1921, 1);
  Play(state, game, false);
}

BENCHMARK(BM_GamePlayFrameLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameCreateGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayFrameDrawnWhole)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayFrameDrawnPhone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
