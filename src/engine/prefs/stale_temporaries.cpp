#include "engine/prefs/stale_temporaries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A process id has at most this many digits (10 covers any 32-bit id).
constexpr std::size_t kPidDigits = 10;

// The id of `digits` when it is one, else 0.
pid_t PidOf(std::string_view digits) {
  if (digits.empty() || digits.size() > kPidDigits) return 0;
  long long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// The rest of `entry` after `prefix`, or nothing.
bool Strip(std::string_view& entry, std::string_view prefix) {
  if (entry.substr(0, prefix.size()) != prefix) return false;
  entry.remove_prefix(prefix.size());
  return true;
}

}  // namespace

pid_t TemporaryOwner(std::string_view entry, std::string_view name) {
  if (name.empty()) return 0;
  std::string_view rest = entry;
  if (Strip(rest, name) && Strip(rest, ".tmp-")) return PidOf(rest);
  rest = entry;
  if (Strip(rest, ".") && Strip(rest, name) && Strip(rest, ".check-")) return PidOf(rest);
  return 0;
}

void RemoveStaleTemporaries(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename().string();
  if (name.empty()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const pid_t pid = TemporaryOwner(entry->d_name, name);
    if (pid == 0 || pid == ::getpid()) continue;
    // Only a process that is gone: one that lives (or that we may not signal) may be saving.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const fs::path temp = folder / entry->d_name;
    struct stat st {};
    if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(temp.c_str()) == 0)
      Log::Info("removed '{}', left by process {} that ended during a save", temp.string(), pid);
  }
  ::closedir(dir);
}

}  // namespace engine
