#include "engine/core/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log_escape.h"
#include "engine/core/time.h"
#include "engine/os/os_driver.h"

namespace engine {

namespace {
// One per process, behind one mutex; made at the first line (the language makes that once,
// whichever threads ask at the same time), so no static is ever read before it exists.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string filePath;
  bool fileFailed = false;
  bool toStderr = true;
  std::atomic<bool> tracing{false};
  /// Every Error line written since the process started (ErrorTally counts from it).
  std::atomic<int> errors{0};
  /// Attached clocks of every thread, oldest first; the last one stamps for threads without
  /// their own.
  std::vector<const Time*> clocks;
  Log::Capture* capture = nullptr;
};

// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

// The clocks attached on this thread, oldest first; the last one stamps this thread's lines.
thread_local std::vector<const Time*> t_clocks;

// With the state's mutex held: the file lost a line, or its close failed; said once.
void FileFailedLocked(LogState& s, int err) {
  // Reports straight to stderr: Log::Write would lock the mutex the caller already holds.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (s.fileFailed) return;
  s.fileFailed = true;
  std::fprintf(stderr,
               "vorlix: the log file '%s' could not be written (%s); its later lines are lost\n",
               s.filePath.c_str(), std::strerror(err));
}

// The stamp a ThreadStamp gives this thread's lines, if one does.
thread_local const std::string* t_stamp = nullptr;

// With the state's mutex held.
std::string StampLocked(const LogState& s) {
  if (t_stamp) return *t_stamp;
  const Time* t = !t_clocks.empty()  ? t_clocks.back()
                  : s.clocks.empty() ? nullptr
                                     : s.clocks.back();
  return fmt::format("[frame {} t={:.3f}] ", t ? t->frameCount : 0, t ? t->time : 0.0);
}
}  // namespace

std::string Log::Stamp() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return StampLocked(s);
}

void Log::Write(std::string_view message, LogLevel level) {
  LogState& s = State();
  if (level == LogLevel::Error) ++s.errors;
  std::lock_guard lock(s.mutex);
  std::string line = StampLocked(s);
  // One line of the log whatever a message carries (a stored name, a file name): no forged
  // lines, no terminal control.
  line.append(EscapeForLog(message));
  if (s.capture) {
    s.capture->lines_.push_back(line);
    s.capture->levels_.push_back(level);
  } else if (s.toStderr) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (s.file) {
    errno = 0;
    if (std::fprintf(s.file, "%s\n", line.c_str()) < 0 || std::fflush(s.file) != 0)
      FileFailedLocked(s, errno ? errno : EIO);
  }
}

bool Log::tracing() {
  return State().tracing;
}
void Log::SetTracing(bool on) {
  State().tracing = on;
}
void Log::SetStderr(bool on) {
  State().toStderr = on;
}
void Log::AttachClock(const Time& time) {
  LogState& s = State();
  t_clocks.push_back(&time);
  std::lock_guard lock(s.mutex);
  s.clocks.push_back(&time);
}
namespace {
// Removes the newest `time` of `clocks`: a clock is attached once per engine.
void RemoveNewest(std::vector<const Time*>& clocks, const Time& time) {
  for (auto it = clocks.rbegin(); it != clocks.rend(); ++it) {
    if (*it == &time) {
      clocks.erase(std::next(it).base());
      return;
    }
  }
}
}  // namespace

void Log::DetachClock(const Time& time) {
  LogState& s = State();
  RemoveNewest(t_clocks, time);
  std::lock_guard lock(s.mutex);
  RemoveNewest(s.clocks, time);
}

Result<void> Log::OpenFile(const std::filesystem::path& path) {
  LogState& s = State();
  Result<std::FILE*> opened = Os().openAppendFile(path);
  if (!opened) return opened.failure();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = *opened;
  s.filePath = path.string();
  s.fileFailed = false;
  return Ok();
}

// False if any line was lost since the file was opened, even when the failed write already closed
// it. Reading the result resets it.
bool Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    std::FILE* f = s.file;
    s.file = nullptr;
    if (std::fclose(f) != 0) {
      const int err = errno;
      FileFailedLocked(s, err);
    }
  }
  const bool ok = !s.fileFailed;
  s.fileFailed = false;
  return ok;
}

bool Log::fileFailed() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.fileFailed;
}

Log::ThreadStamp::ThreadStamp(const std::string& stamp) : previous_(t_stamp) {
  t_stamp = &stamp;
}

Log::ThreadStamp::~ThreadStamp() {
  t_stamp = previous_;
}

Log::Capture::Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  previous_ = s.capture;
  s.capture = this;
}

// Captures nest, so they must end in the reverse order of their creation.
Log::Capture::~Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = previous_;
}

// Returns a copy, since other threads may append once the lock is released.
std::vector<std::string> Log::Capture::lines() const {
  std::lock_guard lock(State().mutex);
  return lines_;
}

std::vector<std::string> Log::Capture::lines(LogLevel level) const {
  std::lock_guard lock(State().mutex);
  std::vector<std::string> at;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (levels_[i] == level) at.push_back(lines_[i]);
  return at;
}

bool Log::Capture::Contains(std::string_view text) const {
  std::lock_guard lock(State().mutex);
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool Log::Capture::Contains(std::string_view text, LogLevel level) const {
  std::lock_guard lock(State().mutex);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (levels_[i] == level && lines_[i].find(text) != std::string::npos) return true;
  return false;
}

Log::ErrorTally::ErrorTally() : startedAt_(State().errors.load()) {}

Log::ErrorTally::~ErrorTally() = default;

int Log::ErrorTally::errors() const {
  return State().errors.load() - startedAt_;
}

}  // namespace engine
