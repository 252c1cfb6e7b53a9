#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"
#include "engine/prefs/kept_file.h"

namespace engine {

/// The local game-services profile: reached achievements and the local leaderboards, kept in
/// one JSON file beside its preference store (`services.json`, `NAME.services.json`: stand_ins.h):
///
///   {"format": 1,
///    "achievements": {"vorlix.achieve.n01": {"percent": 100.0, "reached": "2024-06-11 14:02"}},
///    "leaderboards": {"vorlix.board.level": {"ABC": {"score": 37, "date": "2024-06-11"}}},
///    "online": {"http://127.0.0.1:8080": {...}}}
///
/// "online" (absent in older files) holds an entry for each online board the game was run
/// against, by the board's address: the board client's registration and outbox there, which
/// this profile keeps as the JSON object it is and never reads (the client reads its own
/// board's entry, and sets a damaged one aside by itself). An entry holds the board's token,
/// so a save makes the file readable by its owner only. Every implementation of the services
/// keeps all of it through its saves.
///
/// Kept as the preference store is (KeptFile): read only when it is a regular file of at most
/// kMaxFileBytes; one that cannot be parsed, has the wrong shape or numbers out of range is
/// moved aside with a timestamp, one log line says where, and the profile starts empty; one
/// that cannot be read is held (never written this run); saved atomically, a failure said once.
/// Without a file it lives in memory only.
class ServicesProfile {
 public:
  static constexpr int kFormat = 1;
  static constexpr const char* kFileName = "services.json";
  /// A profile file larger than this is not read (a real one is a few kilobytes).
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  struct Progress {
    double percent = 0;
    std::string reached;  // when it first reached 100 %, "YYYY-MM-DDTHH:MMZ"; empty: not yet
    bool operator==(const Progress&) const = default;
  };
  struct Score {
    std::int64_t score = 0;
    std::string date;  // "YYYY-MM-DD" of the best score, in UTC
    bool operator==(const Score&) const = default;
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
  /// Online board address to the board client's entry there (a JSON object).
  std::map<std::string, nlohmann::json>& boards() { return boards_; }
  const std::map<std::string, nlohmann::json>& boards() const { return boards_; }

  /// The profile of a file's text (with no file of its own); a failure with the reason when it
  /// is not a profile. Scores must fit 64 signed bits and percentages lie from 0 to 100.
  static Result<ServicesProfile> Parse(std::string_view text);
  /// The text a save writes; Parse gives the same profile back. Never throws: text that is
  /// not UTF-8 is written with replacement characters.
  std::string Serialize() const;

  /// Writes the file; false (said once until a save succeeds again) when it could not, or
  /// when the file is held. True without a file.
  bool Save();

  const std::filesystem::path& file() const { return kept_.file(); }
  /// Where the last unreadable file was moved, if one was.
  const std::filesystem::path& setAsidePath() const { return kept_.setAsidePath(); }
  /// The file could be neither read nor moved aside: left as it is and never written.
  bool held() const { return kept_.held(); }
  /// A save to the file has failed since the profile was opened.
  bool saveFailed() const { return kept_.writeFailed(); }

 private:
  void Load();

  KeptFile kept_;
  std::map<std::string, Progress> achievements_;
  std::map<std::string, Board> leaderboards_;
  std::map<std::string, nlohmann::json> boards_;
};

}  // namespace engine
