// The game and the bare SDL2 program (bare/bare_sdl2.cpp) started as processes, in turns:
// start to first frame (`--headless --frames 1`, run to its exit) in wall and CPU time, and
// the peak resident memory of 30 s of headless autoplay against 1800 bare frames. Also the
// level verifier held to one core. Counters as in side_by_side.h.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "side_by_side.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds, all threads
  double peakMiB = 0;
  bool ok = false;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs `args` with its output thrown away; `cpu` >= 0 holds it (and its children) to that core.
Run Start(const std::vector<std::string>& args, int cpu = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (cpu >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(cpu, &set);
      ::sched_setaffinity(0, sizeof set, &set);
    }
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Run r;
  if (pid < 0) return r;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  r.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// A fresh preference file for each run, so that no run starts from another's save.
class FreshPrefs {
 public:
  FreshPrefs()
      : dir_(std::filesystem::temp_directory_path() /
             ("vorlix_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~FreshPrefs() { std::filesystem::remove_all(dir_); }
  std::string Next() {
    const auto file = dir_ / ("prefs" + std::to_string(next_++) + ".json");
    std::filesystem::remove(file);
    return file.string();
  }

 private:
  std::filesystem::path dir_;
  int next_ = 0;
};

void BM_StartToFirstFrameBesideBare(benchmark::State& state) {
  FreshPrefs prefs;
  bench::SideBySide wall("game_wall", "bare_wall", 1e3, "ms", "wall_ratio");
  bench::SideBySide cpu("game_cpu", "bare_cpu", 1e3, "ms", "cpu_ratio");
  for (auto _ : state) {
    const Run bare = Start({BARE_SDL2_BIN, "--frames", "1"});
    const Run game = Start({VORLIX_BIN, "--headless", "--frames", "1", "--prefs", prefs.Next()});
    if (!bare.ok || !game.ok) {
      state.SkipWithError("a program failed");
      return;
    }
    wall.Add(0, game.wall);
    wall.Add(1, bare.wall);
    cpu.Add(0, game.cpu);
    cpu.Add(1, bare.cpu);
    state.SetIterationTime(game.wall);
  }
  wall.Report(state);
  cpu.Report(state);
}

void BM_PeakMemoryOf30sAutoplayBesideBare(benchmark::State& state) {
  FreshPrefs prefs;
  bench::SideBySide rss("game", "bare", 1, "MiB", "rss_ratio");
  double worstExcess = 0;
  for (auto _ : state) {
    const Run bare = Start({BARE_SDL2_BIN, "--frames", "1800"});
    const Run game = Start({VORLIX_BIN, "--headless", "--autoplay", "--seed", "1", "--seconds",
                            "30", "--prefs", prefs.Next()});
    if (!bare.ok || !game.ok) {
      state.SkipWithError("a program failed");
      return;
    }
    rss.Add(0, game.peakMiB);
    rss.Add(1, bare.peakMiB);
    worstExcess = std::max(worstExcess, game.peakMiB - bare.peakMiB);
    state.SetIterationTime(game.wall);
  }
  rss.Report(state);
  state.counters["excess_max_MiB"] = worstExcess;
}

// All 1200 levels with every worker on the first core: the verifier's cost in one core's time.
void BM_VerifyLevelsOnOneCore(benchmark::State& state) {
  for (auto _ : state) {
    const Run r = Start({VORLIX_BIN, "verify-levels"}, /*cpu=*/0);
    if (!r.ok) {
      state.SkipWithError("verify-levels failed");
      return;
    }
    state.SetIterationTime(r.wall);
    state.counters["cpu_s"] = r.cpu;
  }
}

BENCHMARK(BM_StartToFirstFrameBesideBare)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOf30sAutoplayBesideBare)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyLevelsOnOneCore)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
