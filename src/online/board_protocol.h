#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/http_client.h"

namespace engine {

/// The online board's routes as the game uses them (server/README.md has the whole API): the
/// requests, built from values only, and the answers read strictly (an answer of another shape
/// is no answer). `base` is a checked board address (board_url.h).
namespace board_protocol {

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

HttpRequest Register(std::string_view base, std::string_view name);
HttpRequest SetName(std::string_view base, std::string_view token, std::string_view name);
HttpRequest ReportBest(std::string_view base, std::string_view token, std::int64_t best);
HttpRequest ReportAchievements(std::string_view base, std::string_view token,
                               const std::vector<std::string>& ids);
HttpRequest Top(std::string_view base, int limit);
HttpRequest Around(std::string_view base, std::string_view id, int limit);
HttpRequest Achievements(std::string_view base, std::string_view token);

std::optional<Registration> ReadRegistration(std::string_view body);
/// The name as the board stored it.
std::optional<std::string> ReadName(std::string_view body);
/// The player's best on the board after a report.
std::optional<std::int64_t> ReadBest(std::string_view body);
/// The top, or the neighbourhood of a player (with `rank` set to the player's own rank, 0
/// when the player has no report yet).
std::optional<std::vector<Entry>> ReadEntries(std::string_view body, int* rank = nullptr);
/// The ids of the unlocked achievements.
std::optional<std::set<std::string>> ReadUnlocked(std::string_view body);
/// The board's one-line reason of a refusal, or the status when the body has none.
std::string ReadError(const HttpAnswer& answer);

}  // namespace board_protocol
}  // namespace engine
