/*
 * Reads and writes one file whole, and decides what happens when it cannot be used. Read ends in
 * text, in nothing, or in one of two fallbacks. Reject moves a bad file out of the way, so a later
 * Write can create a fresh one; Hold sets held_, which no method here clears, and Write then
 * refuses.
 */
#include "engine/prefs/kept_file.h"

#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/os/read_file.h"
#include "engine/prefs/stale_temporaries.h"

namespace engine {

namespace fs = std::filesystem;

KeptFile::KeptFile(fs::path file, std::string what, std::size_t limit)
    : file_(std::move(file)), what_(std::move(what)), limit_(limit) {}

std::optional<std::string> KeptFile::Read() {
  if (file_.empty()) return std::nullopt;
  RemoveStaleTemporaries(file_);
  FileRead read = ReadRegularFile(file_, limit_);
  switch (read.status) {
    case FileRead::Status::Missing:
      return std::nullopt;
    case FileRead::Status::NotRegular:
    case FileRead::Status::Failed:
      // The content was never seen here, so the file is not moved aside as a bad one would be.
      Hold(read.problem);
      return std::nullopt;
    case FileRead::Status::TooLarge:
      Reject(fmt::format("it is larger than {} bytes", limit_));
      return std::nullopt;
    case FileRead::Status::Ok:
      break;
  }
  return std::move(read.text);
}

void KeptFile::Reject(const std::string& problem) {
  // When FinalTarget gives no path, file_ itself is moved.
  Result<fs::path> aside = MoveAside(FinalTarget(file_).value_or(file_));
  if (aside) {
    setAside_ = *aside;
    Log::Warn("{} '{}' is unreadable ({}); moved aside to '{}'; starting empty", what_,
              file_.string(), problem, aside->string());
    return;
  }
  Hold(fmt::format("unreadable ({}) and could not be moved aside: {}", problem, aside.error()));
}

void KeptFile::Hold(const std::string& why) {
  held_ = true;
  Log::Error(
      "{} '{}' is left as it is ({}); this run keeps it in memory only and never writes that "
      "file",
      what_, file_.string(), why);
}

bool KeptFile::Write(std::string_view data) {
  if (file_.empty()) return true;  // in memory only: nowhere to go
  if (held_) return false;         // said once, when it was read
  // A file the next read would refuse as too large is not written: the old one stays.
  Result<void> written =
      data.size() > limit_
          ? Fail("it takes {} bytes, more than the {} bytes allowed", data.size(), limit_)
          : WriteFileAtomically(file_, data);
  if (!written) {
    // Stays set after a later success, unlike failing_, which only limits the log: two failures
    // and then a success give one error line and one "again" line.
    writeFailed_ = true;
    if (!failing_)
      Log::Error("{} not saved to '{}': {}; it stays in memory", what_, file_.string(),
                 written.error());
    failing_ = true;
    return false;
  }
  if (failing_) Log::Info("{} saved to '{}' again", what_, file_.string());
  failing_ = false;
  return true;
}

}  // namespace engine
