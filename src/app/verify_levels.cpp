/*
 * Has the bot play a range of levels and reports how each one went, using forked worker processes,
 * at most one per usable core. A worker plays its share one level at a time, each in a fresh
 * engine, and sends every verdict as a line of text down its own pipe. The parent polls the pipes,
 * puts the lines back together and prints the verdicts in level order. A level that is lost,
 * undecided or never reported makes the exit status 1.
 */
#include "app/verify_levels.h"

// Desktop only (verify_levels.h): the worker processes are POSIX.
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "core/pref_keys.h"
#include "core/scene_names.h"
#include "engine/core/delegate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/pref_store.h"
#include "play/game_manager.h"
#include "play/level.h"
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
  LevelVerdict verdict;
  verdict.level = level;
  // The game's events are static and hold a pointer to this local, so both handlers must be taken
  // off again before the function returns.
  Outcome outcome;
  GameManager::SubscribeSuccessStart(engine::Bind<&Outcome::Won>(&outcome));
  GameManager::SubscribeFailStart(engine::Bind<&Outcome::Lost>(&outcome));
  {
    // The block ends the engine before the handlers come off, so an event raised during its
    // teardown still finds `outcome` alive.
    engine::Engine e;
    // Seeding by level number gives a level the same seed whichever worker plays it and however
    // many workers there are.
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
    // Running out of time leaves `decided` false, so an attempt without an outcome counts as not
    // won.
    verdict.won = outcome.decided && outcome.won;
    verdict.shots = bot.stats().shots;
    verdict.minClearance = bot.stats().minClearance;
    verdict.seconds = e.time().time;
  }
  GameManager::UnsubscribeSuccessStart(engine::Bind<&Outcome::Won>(&outcome));
  GameManager::UnsubscribeFailStart(engine::Bind<&Outcome::Lost>(&outcome));
  return verdict;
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
  // No more workers than levels: 8 cores and 3 levels make 3 workers. The range check above keeps
  // `count` at 1 or more, which the clamp needs.
  const int workers = std::clamp(UsableCores(), 1, count);
  const auto start = std::chrono::steady_clock::now();

  // Each worker is a process of its own. The engine keeps no process-wide state of its own, but
  // the game does, by design: its static events (an engine on another thread would hear this
  // one's outcomes and call into its components), its pool registry keyed by template name
  // (engines would take each other's pins) and its music keeper. Threads would need those
  // owned per engine first.
  struct Worker {
    pid_t pid;
    int fd;
    std::string pending;
  };
  std::vector<Worker> pool;
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) {
      err << "verify-levels: cannot make a pipe\n";
      return 1;
    }
    // Empties the stdio buffers first, or the child would inherit a copy of unwritten text and
    // could print it a second time.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // Workers take levels in strides: with 4 workers on 1..10, the first plays 1, 5 and 9, the
      // second 2, 6 and 10.
      for (int lv = from + w; lv <= to; lv += workers) {
        LevelVerdict v = VerifyLevel(lv);
        std::string msg = fmt::format("{} {} {} {} {}\n", v.level, v.won ? 1 : 0, v.shots,
                                      v.minClearance, v.seconds);
        if (::write(fds[1], msg.data(), msg.size()) < 0) break;
      }
      ::close(fds[1]);
      ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      err << "verify-levels: cannot start a worker\n";
      return 1;
    }
    pool.push_back({pid, fds[0], {}});
  }

  std::map<int, LevelVerdict> results;
  // Verdicts arrive in any order, and printing waits at the first gap: with 1, 2 and 4 in, 1 and 2
  // are printed and 4 waits for 3.
  int nextToPrint = from;
  const bool showProgress = ::isatty(STDERR_FILENO);
  std::size_t open = pool.size();
  while (open > 0) {
    std::vector<pollfd> fds;
    for (auto& w : pool)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 500);
    for (auto& w : pool) {
      if (w.fd < 0) continue;
      pollfd* p = nullptr;
      for (auto& f : fds)
        if (f.fd == w.fd) p = &f;
      // A worker that has exited raises POLLHUP, perhaps with verdicts still in its pipe, so the
      // pipe is read until it runs dry rather than closed here.
      if (!p || !(p->revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::read(w.fd, buf, sizeof buf);
      // A read of 0 means the worker is done. It comes because the parent closes its copy of the
      // write end before the next fork, so no sibling keeps the pipe open.
      if (n <= 0) {
        ::close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.pending.append(buf, static_cast<std::size_t>(n));
      std::size_t nl;
      // A read can stop in the middle of a line or bring several; whole lines are taken out and
      // the tail stays in `pending` for the next read.
      while ((nl = w.pending.find('\n')) != std::string::npos) {
        std::istringstream line(w.pending.substr(0, nl));
        w.pending.erase(0, nl + 1);
        LevelVerdict v;
        int won = 0;
        line >> v.level >> won >> v.shots >> v.minClearance >> v.seconds;
        v.won = won != 0;
        results[v.level] = v;
      }
    }
    while (results.count(nextToPrint)) out << Line(results[nextToPrint++]) << "\n";
    out.flush();
    if (showProgress)
      err << fmt::format("\rverify-levels: {}/{} levels played", results.size(), count)
          << std::flush;
  }
  // Both pipe ends are closed by now; this collects the exited children so none is left as a
  // zombie.
  for (auto& w : pool) ::waitpid(w.pid, nullptr, 0);
  if (showProgress) err << "\n";

  int lost = 0;
  // Starting at infinity lets the first reported clearance replace it.
  float worstClearance = std::numeric_limits<float>::infinity();
  for (int lv = from; lv <= to; ++lv) {
    auto it = results.find(lv);
    // A worker that died leaves gaps in its stride; each missing level counts as lost, so the run
    // can't pass without a verdict for every level.
    if (it == results.end()) {
      out << fmt::format("level {:4}: no result (the worker stopped)\n", lv);
      ++lost;
      continue;
    }
    if (!it->second.won) ++lost;
    worstClearance = std::min(worstClearance, it->second.minClearance);
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << fmt::format("{} of {} levels won, {} lost; smallest clearance {:.3f}; {:.1f} s on {} {}\n",
                     count - lost, count, lost, worstClearance, elapsed, workers,
                     workers == 1 ? "core" : "cores");
  return lost == 0 ? 0 : 1;
}

}  // namespace vorlix
