// The game's headless frame beside the bare SDL2 program's (bare/bare_sdl2.h: a clear, 16
// filled discs and a present, software renderer, 540x960 or 1080x1920, dummy video driver),
// timed in turns in one process so that both see the same load. Counters: each side's min, median
// and max in microseconds of wall time, and `ratio`, the game's median over the bare program's;
// the same of the processor time the whole process spent on each side (`game_cpu_*`,
// `bare_cpu_*`, `cpu_ratio`), which counts the game's drawing threads too.

#include <time.h>

#include <chrono>

#include <benchmark/benchmark.h>

#include "bare/bare_sdl2.h"
#include "game_session.h"
#include "side_by_side.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The processor time of the whole process so far, all threads.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How a benchmark draws the game's frames.
enum class Drawing {
  kCaptured,  // as a headless run plays: a frame is drawn only when it is captured
  kEvery,     // every frame drawn, redrawing only where it changed
  kWhole,     // every frame drawn, every pixel of it
};

// Level 24 in play against the bare frame, both at 540x960 times `scale`.
void FrameBesideBare(benchmark::State& state, Drawing drawing, int scale = 1) {
  bare::BareSdl2 bare(/*headless=*/true, 16, scale);
  if (!bare.ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  bench::GameSession game(/*draw=*/true, bare::BareSdl2::kWidth * scale,
                          bare::BareSdl2::kHeight * scale);
  if (drawing != Drawing::kCaptured) {
    game.DrawEveryFrame();
    if (drawing == Drawing::kWhole) game.RedrawWhole();
    game.Frame();  // the first drawn frame opens the fonts: not a steady frame
    game.Continue();
  }
  bench::SideBySide sides("game", "bare", 1e6, "us");
  bench::SideBySide cpu("game_cpu", "bare_cpu", 1e6, "us", "cpu_ratio");
  for (auto _ : state) {
    const double c0 = ProcessSeconds();
    const auto t0 = Clock::now();
    game.Frame();
    const auto t1 = Clock::now();
    const double c1 = ProcessSeconds();
    bare.Frame();
    const auto t2 = Clock::now();
    const double c2 = ProcessSeconds();
    sides.Add(0, Seconds(t0, t1));
    sides.Add(1, Seconds(t1, t2));
    cpu.Add(0, c1 - c0);
    cpu.Add(1, c2 - c1);
    state.SetIterationTime(Seconds(t0, t1));
    game.Continue();
  }
  sides.Report(state);
  cpu.Report(state);
  state.counters["rebuilds"] = game.rebuilds();
}

void BM_GameFrameBesideBare(benchmark::State& state) {
  FrameBesideBare(state, Drawing::kCaptured);
}

void BM_GameFrameDrawnBesideBare(benchmark::State& state) {
  FrameBesideBare(state, Drawing::kEvery);
}

// Every pixel of every frame drawn, at 540x960 (argument 1) and 1080x1920 (argument 2).
void BM_GameFrameDrawnWholeBesideBare(benchmark::State& state) {
  FrameBesideBare(state, Drawing::kWhole, static_cast<int>(state.range(0)));
}

// The bare program's frame without its discs: what SDL's clear and present cost alone, the
// floor of any frame that writes every pixel (argument: the scale, as above).
void BM_BareClearOnlyFrame(benchmark::State& state) {
  bare::BareSdl2 bare(/*headless=*/true, /*discs=*/0, static_cast<int>(state.range(0)));
  for (auto _ : state) bare.Frame();
}

void BM_BareFrame(benchmark::State& state) {
  bare::BareSdl2 bare(/*headless=*/true, 16, static_cast<int>(state.range(0)));
  for (auto _ : state) bare.Frame();
}

BENCHMARK(BM_GameFrameBesideBare)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameDrawnBesideBare)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameDrawnWholeBesideBare)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareClearOnlyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
