// The frame pacer beside the bare SDL2 program's pacing (bench/bare/bare_sdl2.cpp: SDL_Delay
// to each frame's deadline in whole milliseconds), both at 60 frames a second at the same
// time, in two threads, each frame doing 3 ms of work. Counters: each loop's frames that took
// longer than 17.5 ms (`*_over_17_5ms`) and, for the pacer, how long it spun after its sleep
// (median and longest, in microseconds). The argument is how many seconds both run.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/backend/frame_pacer.h"

namespace {

using Clock = std::chrono::steady_clock;

void Work() {
  const auto until = Clock::now() + std::chrono::milliseconds(3);
  while (Clock::now() < until) {
  }
}

int Over(const std::vector<Clock::time_point>& frames, std::chrono::microseconds limit) {
  int n = 0;
  for (std::size_t i = 1; i < frames.size(); ++i)
    if (frames[i] - frames[i - 1] > limit) ++n;
  return n;
}

void BM_PacerBesideBareDelay(benchmark::State& state) {
  const auto seconds = std::chrono::seconds(state.range(0));
  for (auto _ : state) {
    std::vector<Clock::time_point> game, bare;
    std::vector<double> spins;
    std::thread bareLoop([&] {
      const Uint64 ticks = SDL_GetPerformanceFrequency();
      Uint64 deadline = SDL_GetPerformanceCounter();
      const auto end = Clock::now() + seconds;
      while (Clock::now() < end) {
        Work();
        deadline += ticks / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (deadline > now)
          SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / ticks));
        else
          deadline = now;
        bare.push_back(Clock::now());
      }
    });
    Clock::time_point woke{};
    engine::FramePacer pacer;  // for the timer slack it sets on this thread
    pacer = engine::FramePacer([] { return Clock::now(); },
                               [&](Clock::duration d) {
                                 std::this_thread::sleep_for(d);
                                 woke = Clock::now();
                               });
    const auto end = Clock::now() + seconds;
    while (Clock::now() < end) {
      Work();
      woke = {};
      pacer.Wait(60);
      const auto now = Clock::now();
      if (woke != Clock::time_point{})
        spins.push_back(std::chrono::duration<double, std::micro>(now - woke).count());
      game.push_back(now);
    }
    bareLoop.join();
    const std::chrono::microseconds limit(17500);
    state.counters["game_over_17_5ms"] = Over(game, limit);
    state.counters["bare_over_17_5ms"] = Over(bare, limit);
    state.counters["game_frames"] = static_cast<double>(game.size());
    state.counters["bare_frames"] = static_cast<double>(bare.size());
    if (!spins.empty()) {
      std::sort(spins.begin(), spins.end());
      state.counters["spin_med_us"] = spins[spins.size() / 2];
      state.counters["spin_max_us"] = spins.back();
    }
  }
}

BENCHMARK(BM_PacerBesideBareDelay)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
