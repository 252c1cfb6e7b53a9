#include "app/verify_levels.h"

// Desktop only (verify_levels.h): the CPU affinity and the terminal test are POSIX.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "base/scene_names.h"
#include "engine/core/delegate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/pref_store.h"
#include "play/game_manager.h"
#include "play/level.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"

namespace vorlix {

namespace {

using Quorvel::ABC::GameManager;
namespace keys = Quorvel::ABC::PrefKeys;

constexpr double kGiveUpAfter = 1800;  // seconds of game time

// Listens for the first outcome of the attempt.
struct Outcome {
  bool decided = false;
  bool won = false;
  void Won() { decided = true, won = true; }
  void Lost() {
    // A loss heard after a win leaves the win standing.
    if (!decided) decided = true, won = false;
  }
};

std::string Line(const LevelVerdict& v) {
  return fmt::format("level {:4}: {}, {:2} shots, clearance {:.3f}, {:.1f} s", v.level,
                     v.won ? "won " : "LOST", v.shots, v.minClearance, v.seconds);
}

// The bot's attempt at `level` in an engine of its own; the caller decides where the game's
// log lines go. Safe on any thread: the game keeps its state in the engine's session.
LevelVerdict PlayWithTheBot(int level) {
  LevelVerdict verdict;
  verdict.level = level;
  Outcome outcome;
  engine::Engine e;
  GameManager::SubscribeSuccessStart(e, engine::Bind<&Outcome::Won>(&outcome));
  GameManager::SubscribeFailStart(e, engine::Bind<&Outcome::Lost>(&outcome));
  e.random().Seed(static_cast<std::uint64_t>(level));
  auto& prefs = e.prefs();
  prefs.SetInt(keys::kLevel, level);
  prefs.SetInt(keys::kLevelPlayed, level);
  prefs.SetInt(keys::kLife, 3);
  prefs.SetInt(keys::kSoundOn, 0);
  // Ads off: no card covers the level, so the figures are the bot's play alone.
  engine::StandInOptions platform;
  platform.ads = engine::AdFill::Off;
  InstallEngineSystems(e, /*headless=*/true, 540, 960, /*draw=*/false, platform);
  auto& bot = e.AddSystem(std::make_unique<AutoPlayer>());
  RegisterScenes(e);
  e.LoadScene(Quorvel::ABC::SceneNames::kGamePlay);
  while (!outcome.decided && e.time().time < kGiveUpAfter) e.Frame(1.0 / 60);
  verdict.won = outcome.decided && outcome.won;
  verdict.shots = bot.stats().shots;
  verdict.minClearance = bot.stats().minClearance;
  verdict.seconds = e.time().time;
  // The handlers go with the engine's session.
  return verdict;
}

// The verdicts of the worker threads, handed to the thread that prints them.
class Verdicts {
 public:
  void Add(const LevelVerdict& v) {
    {
      std::lock_guard lock(mutex_);
      results_[v.level] = v;
    }
    changed_.notify_one();
  }
  void WorkerDone() {
    {
      std::lock_guard lock(mutex_);
      ++done_;
    }
    changed_.notify_one();
  }
  /// Waits up to half a second for news; the verdicts so far and whether every worker is done.
  std::map<int, LevelVerdict> Wait(int workers, bool& allDone) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(500),
                      [&] { return done_ == workers || results_.size() != seen_; });
    seen_ = results_.size();
    allDone = done_ == workers;
    return results_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, LevelVerdict> results_;
  std::size_t seen_ = 0;
  int done_ = 0;
};

// Worker `w` of `workers` plays every workers-th level of from..to, from from + w.
void RunWorker(int w, int workers, int from, int to, Verdicts& verdicts) {
  // A stamp of its own: a worker must not read the clock of another thread's engine.
  const std::string label = "[verify-levels] ";
  engine::Log::ThreadStamp stamp(label);
  try {
    for (int lv = from + w; lv <= to; lv += workers) verdicts.Add(PlayWithTheBot(lv));
  } catch (const std::exception& ex) {
    // Its remaining levels have no result; the summary counts them lost.
    engine::Log::Info("verify-levels: a worker stopped: {}", ex.what());
  }
  verdicts.WorkerDone();
}

// Prints the verdicts of from.. in order, as far as they have come; the next level to print.
int PrintInOrder(const std::map<int, LevelVerdict>& results, int next, std::ostream& out) {
  for (auto it = results.find(next); it != results.end() && it->first == next; ++it, ++next)
    out << Line(it->second) << "\n";
  out.flush();
  return next;
}

// The closing lines: a line for each level without a result, then the summary. The number of
// levels not won.
int Summarize(const std::map<int, LevelVerdict>& results, int from, int to, int workers,
              double elapsed, std::ostream& out) {
  const int count = to - from + 1;
  int lost = 0;
  float worstClearance = std::numeric_limits<float>::infinity();
  for (int lv = from; lv <= to; ++lv) {
    auto it = results.find(lv);
    if (it == results.end()) {
      out << fmt::format("level {:4}: no result (the worker stopped)\n", lv);
      ++lost;
      continue;
    }
    if (!it->second.won) ++lost;
    worstClearance = std::min(worstClearance, it->second.minClearance);
  }
  out << fmt::format("{} of {} levels won, {} lost; smallest clearance {:.3f}; {:.1f} s on {} {}\n",
                     count - lost, count, lost, worstClearance, elapsed, workers,
                     workers == 1 ? "core" : "cores");
  return lost;
}

}  // namespace

int UsableCores() {
  // The affinity mask counts the cores this process may run on, which can be fewer than the
  // machine has. The fallback may report 0, so it is raised to 1.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

LevelVerdict VerifyLevel(int level) {
  engine::Log::Capture quiet;  // the game's own log lines are not the verifier's output
  return PlayWithTheBot(level);
}

int RunVerifyLevelsCommand(std::optional<int> fromArg, std::optional<int> toArg, std::ostream& out,
                           std::ostream& err) {
  const int last = Quorvel::ABC::Level::MaxLevel();
  const int from = fromArg.value_or(1);
  const int to = toArg.value_or(last);
  if (from < 1 || from > last || to < 1 || to > last || from > to) {
    err << fmt::format("verify-levels: the range {}..{} is not within 1..{} (FROM at most TO)\n",
                       from, to, last);
    return 2;
  }
  const int count = to - from + 1;
  const int workers = std::clamp(UsableCores(), 1, count);
  const auto start = std::chrono::steady_clock::now();
  // One capture for the whole run: the game's log lines of every worker are kept out of the
  // output (captures nest, so the workers take none of their own).
  engine::Log::Capture quiet;

  // Each worker is a thread with engines of its own: the game keeps its events, pools and
  // kept music in each engine's session, so engines share nothing but the log.
  Verdicts verdicts;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(workers));
  for (int w = 0; w < workers; ++w)
    threads.emplace_back(RunWorker, w, workers, from, to, std::ref(verdicts));

  std::map<int, LevelVerdict> results;
  int nextToPrint = from;
  const bool showProgress = ::isatty(STDERR_FILENO);
  for (bool allDone = false; !allDone;) {
    results = verdicts.Wait(workers, allDone);
    nextToPrint = PrintInOrder(results, nextToPrint, out);
    if (showProgress)
      err << fmt::format("\rverify-levels: {}/{} levels played", results.size(), count)
          << std::flush;
  }
  for (std::thread& t : threads) t.join();
  if (showProgress) err << "\n";

  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int lost = Summarize(results, from, to, workers, elapsed, out);
  return lost == 0 ? 0 : 1;
}

}  // namespace vorlix
