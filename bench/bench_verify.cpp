// The level verifier's own work on one core: the bot playing levels headless without drawing,
// each from a fresh engine, in this process (what one worker of `vorlix verify-levels` does).
// The argument is the stride through the 1200 levels: 1 plays them all (the goal is 3 s on
// one core of an idle machine), 20 every twentieth, for a quick look. `all_levels_s` is the
// CPU time scaled to all 1200.
#include <benchmark/benchmark.h>

#include "app/verify_levels.h"
#include "play/level.h"

namespace {

void BM_VerifyLevels(benchmark::State& state) {
  const int stride = static_cast<int>(state.range(0));
  const int last = Quorvel::ABC::Level::MaxLevel();
  int played = 0, lost = 0;
  for (auto _ : state) {
    for (int level = 1; level <= last; level += stride) {
      const vorlix::LevelVerdict v = vorlix::VerifyLevel(level);
      lost += v.won ? 0 : 1;
      ++played;
    }
  }
  if (lost > 0) state.SkipWithError("the bot lost a level");
  state.counters["levels"] = played / static_cast<double>(state.iterations());
  state.counters["all_levels_s"] =
      benchmark::Counter(static_cast<double>(played) / last,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_VerifyLevels)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
