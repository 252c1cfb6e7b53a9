#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "online/http_client.h"

namespace vorlix::online {

/// The online board's routes as the game uses them (server/README.md has the whole API): the
/// requests, built from values only, and the answers read strictly (an answer of another shape
/// is no answer). `base` is a checked board address (board_url.h).
namespace board_protocol {

/// The board's ranges: a best is a level from 1 to 1200, a rank from 1 on (the board counts
/// its players in 32 bits); a token is printable ASCII without spaces, at most 512 bytes (it
/// goes into a header line); a player id is 1 to 64 lowercase hex digits; a registration key is
/// 16 to 64 letters, digits, '-' or '_'. A value outside its range is no value from the board.
inline constexpr std::int64_t kBestLeast = 1;
inline constexpr std::int64_t kBestMost = 1200;
inline constexpr std::int64_t kRankMost = 2147483647;
inline constexpr std::size_t kTokenMostBytes = 512;
bool IsToken(std::string_view token);
bool IsPlayerId(std::string_view id);
bool IsRegistrationKey(std::string_view key);
/// A registration key of 32 hex digits from two random 64-bit numbers.
std::string NewRegistrationKey(std::uint64_t high, std::uint64_t low);

/// One row of the board.
struct Entry {
  int rank = 0;
  std::string name;
  std::int64_t best = 0;
  std::string date;  // "YYYY-MM-DD", from the board's UTC time
};

/// What the board confirmed of a registration or a report.
struct Registration {
  std::string id;
  std::string token;
  std::string name;
};

/// A registration; `key` (IsRegistrationKey) goes in its Idempotency-Key header.
HttpRequest Register(std::string_view base, std::string_view name, std::string_view key);
HttpRequest SetName(std::string_view base, std::string_view token, std::string_view name);
HttpRequest ReportBest(std::string_view base, std::string_view token, std::int64_t best);
HttpRequest ReportAchievements(std::string_view base, std::string_view token,
                               const std::vector<std::string>& ids);
HttpRequest Top(std::string_view base, int limit);
HttpRequest Around(std::string_view base, std::string_view id, int limit);
HttpRequest Achievements(std::string_view base, std::string_view token);

/// A failure with the reason when the answer has another shape or its id or token is out of
/// range (a token with a line break in it would put a header of the board's into every later
/// request).
engine::Result<Registration> ReadRegistration(std::string_view body);
/// The name as the board stored it.
std::optional<std::string> ReadName(std::string_view body);
/// The player's best on the board after a report.
std::optional<std::int64_t> ReadBest(std::string_view body);
/// The top, or the neighbourhood of a player (with `rank` set to the player's own rank, 0
/// when the player has no report yet). Ranks and bests out of their ranges make the answer
/// unreadable.
std::optional<std::vector<Entry>> ReadEntries(std::string_view body, int* rank = nullptr);
/// The ids of the unlocked achievements.
std::optional<std::set<std::string>> ReadUnlocked(std::string_view body);
/// The board's one-line reason of a refusal, or the status when the body has none.
std::string ReadError(const HttpAnswer& answer);

}  // namespace board_protocol
}  // namespace vorlix::online
