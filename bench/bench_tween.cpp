// The tween phase with many live tweens: 10,000 position tweens advancing every frame.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_engine.h"

namespace {

constexpr int kTweens = 10000;

struct World {
  World() : tweens(engine.AddSystem(std::make_unique<engine::TweenEngine>())) {
    for (int i = 0; i < kTweens; ++i) {
      engine::Transform& t = engine.CreateObject("pin").transform();
      t.SetPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0.f});
      // Endless yoyo loops, so every frame of the run has all of them live.
      tweens.Move(t, {0.f, -5.f, 0.f}, 0.5f + 0.0001f * static_cast<float>(i))
          .SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine.Frame(1.0 / 60.0);  // the tweens' first frame: they read their start values
  }
  engine::Engine engine;
  engine::TweenEngine& tweens;
};

// Only the tween phase: what the tween engine itself costs per frame.
void BM_TweenPhase10k(benchmark::State& state) {
  World world;
  for (auto _ : state) world.tweens.Advance(world.engine);
  if (world.tweens.liveCount() != kTweens) state.SkipWithError("tweens ended");
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenPhase10k)->Unit(benchmark::kMicrosecond);

// A whole headless frame with the same 10,000 tweens (the other phases have nothing to do).
void BM_Frame10k(benchmark::State& state) {
  World world;
  for (auto _ : state) world.engine.Frame(1.0 / 60.0);
  if (world.tweens.liveCount() != kTweens) state.SkipWithError("tweens ended");
}
BENCHMARK(BM_Frame10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
