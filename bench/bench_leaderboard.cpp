// A frame of the services' leaderboard screen, headless at 540x960, with names of growing
// length stored in the profile: a name of any length is shown cut, so the frame takes the same
// time for a short name as for one of 20,000 characters (under 50 ms is the goal for the long
// one; the drawn screen is rebuilt every frame, as a screen opening again would be).

#include <string>

#include <benchmark/benchmark.h>

#include "app/engine_setup.h"
#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/stand_ins.h"

namespace {

void BM_LeaderboardFrameWithALongName(benchmark::State& state) {
  engine::Log::SetStderr(false);
  engine::Engine e;
  vorlix::InstallEngineSystems(e, /*headless=*/true, 540, 960);
  // Every frame's pixels, as a window draws them (a headless run draws only what it captures).
  e.GetSystem<engine::PresentationSystem>()->SetDrawEveryFrame(true);
  engine::LocalGameServices& services = *e.GetSystem<engine::LocalGameServices>();
  const std::string& board = engine::ServicesCatalogue::Vorlix().leaderboardId;
  const std::string name(static_cast<std::size_t>(state.range(0)), 'W');
  for (int i = 0; i < 8; ++i)
    services.profile().leaderboards()[board][std::to_string(i) + name] = {100 - i, "2024-06-11"};
  e.Frame(1.0 / 60);
  for (auto _ : state) {
    services.ShowLeaderboardUI(board);
    e.Frame(1.0 / 60);
    services.CloseScreen();
    e.Frame(1.0 / 60);
  }
  state.SetLabel("open and close: two frames");
}

}  // namespace

BENCHMARK(BM_LeaderboardFrameWithALongName)
    ->Arg(8)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
