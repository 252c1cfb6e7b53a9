#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/board_account.h"

namespace engine {

/// The local game-services profile: reached achievements and the local leaderboards, kept in
/// one JSON file beside the preference store (`services.json`):
///
///   {"format": 1,
///    "achievements": {"vorlix.achieve.n01": {"percent": 100.0, "reached": "2024-06-11 14:02"}},
///    "leaderboards": {"vorlix.board.level": {"ABC": {"score": 37, "date": "2024-06-11"}}},
///    "online": {"http://127.0.0.1:8080": {...}}}
///
/// "online" (absent in older files) holds the player's registration and outbox on each online
/// board the game was run against (board_account.h), by the board's address; it holds the
/// board's token, so the file is readable by its owner only (the atomic write makes it so).
/// Every implementation of the services keeps all of it through its saves.
///
/// Saved atomically, as the preference store is (temporary file, flush, fsync, rename, fsync
/// of the folder). A file that cannot be parsed or has the wrong shape is moved aside with a
/// timestamp, one log line says where, and the profile starts empty. Without a file it lives
/// in memory only.
class ServicesProfile {
 public:
  static constexpr int kFormat = 1;
  static constexpr const char* kFileName = "services.json";

  struct Progress {
    double percent = 0;
    std::string reached;  // when it first reached 100 %, "YYYY-MM-DD HH:MM"; empty: not yet
  };
  struct Score {
    std::int64_t score = 0;
    std::string date;  // "YYYY-MM-DD" of the best score
  };
  /// Player name to best score.
  using Board = std::map<std::string, Score>;

  ServicesProfile() = default;
  /// Opens the profile of `file` (missing: empty, created at the first save).
  explicit ServicesProfile(std::filesystem::path file);

  std::map<std::string, Progress>& achievements() { return achievements_; }
  const std::map<std::string, Progress>& achievements() const { return achievements_; }
  std::map<std::string, Board>& leaderboards() { return leaderboards_; }
  const std::map<std::string, Board>& leaderboards() const { return leaderboards_; }
  /// Online board address to the registration and outbox there.
  std::map<std::string, BoardAccount>& boards() { return boards_; }
  const std::map<std::string, BoardAccount>& boards() const { return boards_; }

  /// Writes the file; false (and a log line) when it could not. True without a file.
  bool Save();

  const std::filesystem::path& file() const { return file_; }
  /// Where the last unreadable file was moved, if one was.
  const std::filesystem::path& setAsidePath() const { return setAside_; }

 private:
  void Load();

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  std::map<std::string, Progress> achievements_;
  std::map<std::string, Board> leaderboards_;
  std::map<std::string, BoardAccount> boards_;
};

}  // namespace engine
