#pragma once

#include <optional>
#include <ostream>

namespace vorlix {

/// What the bot achieved on one level, from a fresh attempt.
struct LevelVerdict {
  int level = 0;
  bool won = false;
  int shots = 0;
  float minClearance = 0;  // smallest clearance at a landing, world units
  double seconds = 0;      // game time until the outcome
};

/// Plays `level` headless with the bot, from a fresh store and engine, and reports the outcome.
/// An attempt that reaches no outcome within half an hour of game time counts as lost. The
/// game's log lines are captured meanwhile (not shown); one thread at a time.
LevelVerdict VerifyLevel(int level);

/// The cores this process may run on: those of its CPU affinity (a `taskset` or a container's
/// cpuset narrows it), or the machine's when the system cannot say. At least 1.
int UsableCores();

/// `vorlix verify-levels [FROM [TO]]`: one line per level and a summary on `out`, progress on
/// `err` when it is a terminal; the levels are spread over one worker per usable core. Returns 0
/// when every level was won, 1 when one was not, 2 for a bad range.
///
/// The workers are threads, each playing its levels in engines of its own. Desktop only: the
/// usable cores and the terminal test ask the system itself (POSIX).
int RunVerifyLevelsCommand(std::optional<int> from, std::optional<int> to, std::ostream& out,
                           std::ostream& err);

}  // namespace vorlix
