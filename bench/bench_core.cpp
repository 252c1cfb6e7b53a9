// Loop overhead of the engine core: a frame of many updating components, routine start and
// resume, and a store save (at once, and through the background writer).
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_writer.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0;
  void OnUpdate() override { angle += 0.5f; }
};

class Idle : public engine::Component {};

void BM_FrameOf1000ObjectsWith3Components(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) {
    auto& o = e.CreateObject("o");
    o.AddComponent<Spinner>();
    o.AddComponent<Spinner>();
    o.AddComponent<Spinner>();
  }
  e.Frame(1.0 / 60);
  for (auto _ : state) e.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FrameOf1000ObjectsWith3Components)->Unit(benchmark::kMicrosecond);

class Waiter : public engine::Component {
 public:
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame{};
  }
  engine::Routine Once() { co_await engine::NextFrame{}; }
};

void BM_Resume10000Routines(benchmark::State& state) {
  engine::Engine e;
  auto& w = e.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < 10000; ++i) w.StartRoutine(w.Loop());
  e.Frame(1.0 / 60);
  for (auto _ : state) e.routines().ResumeUpdateWaits(), e.time().frameCount++;
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

void BM_StartAndFinish10000Routines(benchmark::State& state) {
  engine::Engine e;
  auto& w = e.CreateObject("w").AddComponent<Waiter>();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) w.StartRoutine(w.Once());
    e.Frame(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StartAndFinish10000Routines)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state) e.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

// The caller's time for a save: written at once (two fsyncs), or handed to the background
// writer as the game's runs do (arg 1); the writer's last save is waited for untimed.
void BM_SaveStoreOf100Keys(benchmark::State& state) {
  auto file = std::filesystem::temp_directory_path() /
              ("vorlix-bench-" + std::to_string(::getpid()) + ".json");
  engine::PrefStore s(file);
  if (state.range(0)) s.WriteInBackground(std::make_shared<engine::PrefWriter>());
  for (int i = 0; i < 100; ++i) s.SetInt("key" + std::to_string(i), i);
  for (auto _ : state) s.Save();
  s.Flush();
  std::filesystem::remove(file);
}
BENCHMARK(BM_SaveStoreOf100Keys)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
