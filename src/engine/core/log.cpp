#include "engine/core/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/time.h"

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  std::atomic<bool> tracing{false};
  /// Attached clocks, oldest first; the last one stamps.
  std::vector<const Time*> clocks;
  Log::Capture* capture = nullptr;
};

LogState& State() {
  static LogState state;
  return state;
}

// The stamp a ThreadStamp gives this thread's lines, if one does.
thread_local const std::string* t_stamp = nullptr;

// With the state's mutex held.
std::string StampLocked(const LogState& s) {
  if (t_stamp) return *t_stamp;
  const Time* t = s.clocks.empty() ? nullptr : s.clocks.back();
  return fmt::format("[frame {} t={:.3f}] ", t ? t->frameCount : 0, t ? t->time : 0.0);
}
}  // namespace

std::string Log::Stamp() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return StampLocked(s);
}

void Log::Write(std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string line = StampLocked(s);
  line.append(message);
  if (s.capture) {
    s.capture->lines_.push_back(line);
  } else if (s.toStderr) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (s.file) {
    std::fprintf(s.file, "%s\n", line.c_str());
    std::fflush(s.file);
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
  std::lock_guard lock(s.mutex);
  s.clocks.push_back(&time);
}
void Log::DetachClock(const Time& time) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The newest match: a clock is attached once per engine.
  for (auto it = s.clocks.rbegin(); it != s.clocks.rend(); ++it) {
    if (*it == &time) {
      s.clocks.erase(std::next(it).base());
      break;
    }
  }
}

bool Log::OpenFile(const std::filesystem::path& path, std::string* error) {
  LogState& s = State();
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = f;
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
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

Log::Capture::~Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = previous_;
}

std::vector<std::string> Log::Capture::lines() const {
  std::lock_guard lock(State().mutex);
  return lines_;
}

bool Log::Capture::Contains(std::string_view text) const {
  std::lock_guard lock(State().mutex);
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
