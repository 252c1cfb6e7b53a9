#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/result.h"

namespace engine {

struct Time;

/// How much a line matters. The level is not printed (a line reads the same at every level, so
/// that the tools and tests reading the log see the texts as they stand); it is kept for a
/// Capture and counted by an ErrorTally.
enum class LogLevel { Trace, Info, Warn, Error };

/// The debug log. Every line goes to stderr (unless silenced) and, when set, to a log file, and
/// starts with its stamp, `[frame 123 t=2.050] `: the frame count and the scaled time since
/// start, so that other tools can read timings from it. A message is escaped (EscapeForLog):
/// whatever text it carries, it stays one line and never drives the terminal.
///
/// Levels: Info for what happens, Warn for a failure the program works around (a file moved
/// aside, a link that could not be opened, a lock it goes on without), Error for a failure that
/// fails the run (a write that was lost, a file kept only in memory). A run's exit status is
/// decided from its Error lines (ErrorTally), after everything has stopped.
///
/// Process-wide on purpose: stderr, the `--log` file and a test's capture are one per process,
/// and every part of the program writes to them without being handed anything. Its state is
/// made at the first line, once, and every call takes its one mutex, so any thread may write at
/// any time, engines of several threads at once. What belongs to an engine,
/// its clock, is only lent: each engine attaches its clock while it lives, on its own thread; a
/// line is stamped with the newest clock attached on the thread that writes it, else (a thread
/// without an engine) the newest attached anywhere.
class Log {
 public:
  static void Write(std::string_view message, LogLevel level = LogLevel::Info);
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... args) {
    Write(fmt::format(f, std::forward<A>(args)...), LogLevel::Info);
  }
  /// A failure the program works around: it goes on as it can, the run does not fail.
  template <class... A>
  static void Warn(fmt::format_string<A...> f, A&&... args) {
    Write(fmt::format(f, std::forward<A>(args)...), LogLevel::Warn);
  }
  /// A failure that fails the run: something the player keeps was lost or is kept in memory
  /// only. Said once, when it happens.
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... args) {
    Write(fmt::format(f, std::forward<A>(args)...), LogLevel::Error);
  }
  /// Written only when tracing is on (`--trace`): scene loads, event raises, store saves.
  template <class... A>
  static void Trace(fmt::format_string<A...> f, A&&... args) {
    if (tracing()) Write(fmt::format(f, std::forward<A>(args)...), LogLevel::Trace);
  }

  static bool tracing();
  static void SetTracing(bool on);
  /// Also write to this file (appending); a failure with the reason when it can't be opened.
  /// Opening never blocks: a FIFO without a reader is refused.
  static Result<void> OpenFile(const std::filesystem::path& path);
  /// Stops writing to the file; false when it lost lines (a write, flush or the close failed).
  /// The first failure is said once on stderr when it happens, and no line goes to the file
  /// after it, so that the file never has a gap in the middle.
  static bool CloseFile();
  /// The log file has failed to take a line since it was opened.
  static bool fileFailed();
  static void SetStderr(bool on);
  /// From now on the lines of this thread (and of threads without a clock of their own) are
  /// stamped with `time` (an engine's clock), until it is detached; with no clock attached they
  /// are stamped frame 0.
  static void AttachClock(const Time& time);
  /// Stops stamping with `time`; the clock attached before it, if still attached, takes over.
  /// Clocks may be detached in any order, on the thread that attached them.
  static void DetachClock(const Time& time);
  static std::string Stamp();

  /// While it lives, lines written by this thread carry `stamp` (as Stamp() gave it) instead
  /// of the stamp of the clock: a thread other than the engine's must not read its clock.
  class ThreadStamp {
   public:
    explicit ThreadStamp(const std::string& stamp);
    ~ThreadStamp();
    ThreadStamp(const ThreadStamp&) = delete;
    ThreadStamp& operator=(const ThreadStamp&) = delete;

   private:
    const std::string* previous_;
  };

  /// Collects the lines written while it lives (for tests); stderr stays quiet meanwhile.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<std::string> lines() const;
    /// The lines written at `level`.
    std::vector<std::string> lines(LogLevel level) const;
    bool Contains(std::string_view text) const;
    /// A line written at `level` holds `text`.
    bool Contains(std::string_view text, LogLevel level) const;

   private:
    friend class Log;
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
    Capture* previous_;
  };

  /// Counts the Error lines written while it lives, by any thread (a run's writer threads
  /// included): a run's exit status is decided from it once everything has stopped. Tallies
  /// may nest; each counts the lines of its own lifetime.
  class ErrorTally {
   public:
    ErrorTally();
    ~ErrorTally();
    ErrorTally(const ErrorTally&) = delete;
    ErrorTally& operator=(const ErrorTally&) = delete;
    int errors() const;

   private:
    int startedAt_;
  };
};

}  // namespace engine
