#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

struct Time;

/// The debug log. Every line goes to stderr (unless silenced) and, when set, to a log file, and
/// starts with its stamp, `[frame 123 t=2.050] `: the frame count and the scaled time since
/// start, so that other tools can read timings from it. A message is escaped (EscapeForLog):
/// whatever text it carries, it stays one line and never drives the terminal. Thread-safe.
///
/// Process-wide on purpose: stderr, the `--log` file and a test's capture are one per process,
/// and every part of the program writes to them without being handed anything. What belongs to
/// an engine, its clock, is only lent: each engine attaches its clock while it lives, and the
/// stamp reads the newest clock still attached.
class Log {
 public:
  static void Write(std::string_view message);
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... args) {
    Write(fmt::format(f, std::forward<A>(args)...));
  }
  /// Written only when tracing is on (`--trace`): scene loads, event raises, store saves.
  template <class... A>
  static void Trace(fmt::format_string<A...> f, A&&... args) {
    if (tracing()) Write(fmt::format(f, std::forward<A>(args)...));
  }

  static bool tracing();
  static void SetTracing(bool on);
  /// Also write to this file (appending); false, with the reason in `error`, when it can't be
  /// opened. Opening never blocks: a FIFO without a reader is refused.
  static bool OpenFile(const std::filesystem::path& path, std::string* error = nullptr);
  /// Stops writing to the file; false when it lost lines (a write, flush or the close failed).
  /// The first failure is said once on stderr when it happens, and no line goes to the file
  /// after it, so that the file never has a gap in the middle.
  static bool CloseFile();
  /// The log file has failed to take a line since it was opened.
  static bool fileFailed();
  static void SetStderr(bool on);
  /// From now on the lines are stamped with `time` (an engine's clock), until it is detached;
  /// with no clock attached they are stamped frame 0.
  static void AttachClock(const Time& time);
  /// Stops stamping with `time`; the clock attached before it, if still attached, takes over.
  /// Clocks may be detached in any order.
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
    bool Contains(std::string_view text) const;

   private:
    friend class Log;
    std::vector<std::string> lines_;
    Capture* previous_;
  };
};

}  // namespace engine
