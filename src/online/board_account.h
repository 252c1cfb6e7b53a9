#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/result.h"

namespace vorlix::online {

/// The player's registration on one online board and the reports that wait to be sent to it,
/// as the services profile keeps them (services_profile.h), one per board address:
///
///   {"id": "3f0c…", "token": "…", "name": "ABC", "best": 12,
///    "unlocked": ["vorlix.achieve.n01"],
///    "outbox": [{"best": 15}, {"achievements": ["vorlix.achieve.n02"]}, {"name": "ABCD"}]}
///
/// `id` and `token` are empty until the board registered the device; the token is a secret
/// (never logged, never shown). `name`, `best` and `unlocked` are what the board confirmed.
/// `key` ("registrationKey" in the file) is the idempotency key of the registration under way:
/// made and saved before its first request, sent with every try of it, so that a board whose
/// answer was lost gives the same player again; it goes once the device is registered.
/// The outbox is a queue in the order of first queuing, with at most one job of each kind: a
/// later report of a kind merges into the queued one (the higher best, the union of ids, the
/// newer name), since every report to the board says "at least this" and so keeping the
/// highest is all a resend needs. A report the board already holds is not queued.
///
/// The cloud copy of the progress (progress_copy.h) is a job of its own: `{"progress": {...}}`,
/// the newest copy replacing the one queued (the board keeps the last write); `progress` and
/// `progressVersion` ("progressVersion" in the file) are the copy the board confirmed and its
/// version, the next write going with the version after it. `{"fetch": "progress"}` asks the
/// board for its copy (a device that lost its store), ahead of everything else.
struct BoardAccount {
  struct Job {
    enum class Kind { Name, Best, Achievements, Progress, Fetch };
    Kind kind = Kind::Best;
    std::string name;              // Name
    std::int64_t best = 0;         // Best
    std::vector<std::string> ids;  // Achievements, in the order they were queued
    std::string copy{};            // Progress: the copy's JSON text
    bool operator==(const Job&) const = default;
  };

  std::string id;
  std::string token;
  std::string key;
  std::string name;
  std::int64_t best = 0;
  std::set<std::string> unlocked;
  std::vector<Job> outbox;
  std::string progress;  // the copy the board confirmed, as JSON text; empty: none
  std::int64_t progressVersion = 0;

  bool registered() const { return !id.empty() && !token.empty(); }

  /// Queue a report; false when the board holds it already or the outbox has it.
  bool QueueName(const std::string& newName);
  bool QueueBest(std::int64_t newBest);
  bool QueueAchievement(const std::string& achievementId);
  /// Queues `copy` (JSON text) in place of the copy queued; false when the board holds it.
  bool QueueProgress(const std::string& copy);
  /// Asks the board for its copy, before any other job; false when that is asked already.
  bool QueueFetch();

  /// The queued job of `kind`, or nullptr.
  const Job* Queued(Job::Kind kind) const;
  /// Removes the queued job of `kind`.
  void Drop(Job::Kind kind);

  /// The board no longer knows the device (its token was refused): the registration goes, and
  /// everything it had confirmed is queued again for the next one, so that nothing is lost.
  void ForgetRegistration();

  nlohmann::json ToJson() const;
  /// Reads what ToJson wrote; a failure with the reason when `doc` has another shape or a value
  /// out of its range (board_protocol.h: an id, a token, a best), so that what the services
  /// send or show from it is always what the board could have given.
  static engine::Result<BoardAccount> FromJson(const nlohmann::json& doc);

  bool operator==(const BoardAccount&) const = default;
};

}  // namespace vorlix::online
