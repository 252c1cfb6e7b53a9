#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A file the game keeps beside its preference store (the services profile, the window's
/// placement), kept as the store keeps its own:
/// - read whole through the one regular-file reader (no FIFO, device or file above `limit` is
///   read, nothing blocks), after the temporaries of processes that died mid-save are removed;
/// - a file of the wrong content (Reject) or too large is moved aside with a timestamp and one
///   log line says where;
/// - a file that can be neither read nor moved aside is held: left exactly as it is, said once,
///   and never written by this object;
/// - written atomically (WriteFileAtomically), never above `limit` (the old file stays rather
///   than one the next read would refuse); a failed write is said once until a write
///   succeeds again, and remembered for the run's exit status.
/// `what` names the file in the log lines ("game services: profile"). Without a file name
/// nothing is read or written.
class KeptFile {
 public:
  KeptFile() = default;
  KeptFile(std::filesystem::path file, std::string what, std::size_t limit);

  /// The file's text; nothing when it is missing (silently) or cannot be used (said).
  std::optional<std::string> Read();
  /// What Read gave is not a file of this kind (`problem` says why): moved aside, or held.
  void Reject(const std::string& problem);
  /// Writes `data` as the whole file; false when it is not on disk afterwards (the write
  /// failed, or the file is held). True without a file.
  bool Write(std::string_view data);

  const std::filesystem::path& file() const { return file_; }
  /// Where the last unusable file was moved, if one was.
  const std::filesystem::path& setAsidePath() const { return setAside_; }
  /// The file could be neither read nor moved aside, and is never written.
  bool held() const { return held_; }
  /// A write has failed since the file was opened.
  bool writeFailed() const { return writeFailed_; }

 private:
  void Hold(const std::string& why);

  std::filesystem::path file_;
  std::string what_;
  std::size_t limit_ = 0;
  std::filesystem::path setAside_;
  bool held_ = false;
  bool writeFailed_ = false;  // since opened
  bool failing_ = false;      // the last write failed, and said so
};

}  // namespace engine
