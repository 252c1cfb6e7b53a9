// Input under a flood: the million-tap script (a million taps within ten seconds, then quit),
// parsed and played into the game scene for its ten seconds, without drawing. Pending taps
// wait in the input's queue; the cost of a frame must not grow with that backlog.

#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/engine_setup.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"

namespace {

constexpr int kTaps = 1'000'000;
constexpr double kStep = 1.0 / 60.0;

std::string MillionTapScript() {
  std::string text;
  text.reserve(static_cast<std::size_t>(kTaps) * 26);
  for (int i = 0; i < kTaps; ++i)
    text += fmt::format("at {:.5f} tap {} {}\n", i * (10.0 / kTaps), 100 + i % 340, 200 + i % 560);
  text += "at 10 quit\n";
  return text;
}

void BM_ParseMillionTapScript(benchmark::State& state) {
  const std::string text = MillionTapScript();
  for (auto _ : state) {
    auto events = engine::ParseInputScript(text);
    if (!events) state.SkipWithError(events.failure().ToString().c_str());
    benchmark::DoNotOptimize(events);
  }
  state.SetItemsProcessed(state.iterations() * kTaps);
}
BENCHMARK(BM_ParseMillionTapScript)->Unit(benchmark::kMillisecond);

// The whole run of the script in the game scene: 600 frames while the backlog grows to
// nearly a million taps.
void BM_PlayMillionTapScript(benchmark::State& state) {
  auto events = engine::ParseInputScript(MillionTapScript());
  if (!events) {
    state.SkipWithError(events.failure().ToString().c_str());
    return;
  }
  engine::Log::SetStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    {
      engine::Engine e;
      e.prefs().SetInt(Quorvel::ABC::PrefKeys::kSoundOn, 0);
      vorlix::InstallEngineSystems(e, /*headless=*/true, 540, 960, /*draw=*/false);
      e.AddSystem(std::make_unique<engine::InputScriptPlayer>(*events, engine::LocateUIObject));
      vorlix::RegisterScenes(e);
      e.LoadScene("GamePlay");
      state.ResumeTiming();
      int frames = 0;
      while (!e.app().quitRequested() && frames < 700) {
        e.Frame(kStep);
        ++frames;
      }
      state.counters["backlog"] = static_cast<double>(e.input().pendingCount());
      state.counters["frames"] = frames;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  engine::Log::SetStderr(true);
  state.SetItemsProcessed(state.iterations() * kTaps);
}
BENCHMARK(BM_PlayMillionTapScript)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
