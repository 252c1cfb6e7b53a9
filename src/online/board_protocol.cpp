/*
 * Turns values into HTTP requests for the board and the board's JSON answers back into checked
 * values; nothing here sends, stores or retries. The builders join the base address and a route
 * and fill the request in a fixed order: method, address, token, body, registration key. The
 * readers share Parse, IsText and InRange and hand out a value once the parts they need have the
 * right type and range. A body that is not JSON fails the same way as one of the wrong shape.
 */
#include "online/board_protocol.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorlix::online::board_protocol {

namespace {

using nlohmann::json;

std::string Url(std::string_view base, std::string_view route) {
  return std::string(base) + std::string(route);
}

// With exceptions off, text that is not JSON gives a discarded value, which is no object, so the
// readers' is_object tests refuse it without a separate check.
json Parse(std::string_view body) {
  return json::parse(body, nullptr, /*allow_exceptions=*/false);
}

bool IsText(const json& o, const char* key) {
  // The order matters: operator[] on a const json needs an existing key, so contains has to come
  // first.
  return o.is_object() && o.contains(key) && o[key].is_string();
}

// A whole number from `least` to `most`, unsigned ones tested as such.
bool InRange(const json& n, std::int64_t least, std::int64_t most) {
  if (!n.is_number_integer()) return false;
  // The parser stores whole numbers without a minus sign as unsigned. Read as int64,
  // 18446744073709551615 would turn into -1, so such a number is compared unsigned, and `least` is
  // cast once it is known to be above 0.
  if (n.is_number_unsigned()) {
    const std::uint64_t v = n.get<std::uint64_t>();
    return v <= static_cast<std::uint64_t>(most) &&
           (least <= 0 || v >= static_cast<std::uint64_t>(least));
  }
  return n.get<std::int64_t>() >= least && n.get<std::int64_t>() <= most;
}

}  // namespace

bool IsToken(std::string_view token) {
  // Bytes from 0x80 up fail whether char is signed (negative, so not above 0x20) or unsigned (not
  // below 0x7f).
  return !token.empty() && token.size() <= kTokenMostBytes &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

bool IsPlayerId(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

bool IsRegistrationKey(std::string_view key) {
  return key.size() >= 16 && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
         });
}

std::string NewRegistrationKey(std::uint64_t high, std::uint64_t low) {
  // Zero padding keeps the length at 32 whatever the numbers: 1 and 255 give fifteen zeros and 1,
  // then fourteen zeros and ff.
  return fmt::format("{:016x}{:016x}", high, low);
}

HttpRequest Register(std::string_view base, std::string_view name, std::string_view key) {
  json body = json::object();
  // An empty name is left out, so the board gets an empty object.
  if (!name.empty()) body["name"] = name;
  return {"POST", Url(base, "/v1/players"), {}, body.dump(), std::string(key)};
}

HttpRequest SetName(std::string_view base, std::string_view token, std::string_view name) {
  return {
      "PUT", Url(base, "/v1/players/me/name"), std::string(token), json{{"name", name}}.dump(), {}};
}

HttpRequest ReportBest(std::string_view base, std::string_view token, std::int64_t best) {
  return {
      "POST", Url(base, "/v1/boards/level"), std::string(token), json{{"best", best}}.dump(), {}};
}

HttpRequest ReportAchievements(std::string_view base, std::string_view token,
                               const std::vector<std::string>& ids) {
  return {"POST",
          Url(base, "/v1/players/me/achievements"),
          std::string(token),
          json{{"ids", ids}}.dump(),
          {}};
}

HttpRequest Top(std::string_view base, int limit) {
  return {"GET", Url(base, fmt::format("/v1/boards/level?limit={}", limit)), {}, {}, {}};
}

HttpRequest Around(std::string_view base, std::string_view id, int limit) {
  // The id came from the board; only 32 hex digits go into the path.
  std::string safe;
  for (char c : id)
    if (std::isxdigit(static_cast<unsigned char>(c))) safe += c;
  return {"GET",
          Url(base, fmt::format("/v1/boards/level/around/{}?limit={}", safe, limit)),
          {},
          {},
          {}};
}

HttpRequest Achievements(std::string_view base, std::string_view token) {
  return {"GET", Url(base, "/v1/players/me/achievements"), std::string(token), {}, {}};
}

engine::Result<Registration> ReadRegistration(std::string_view body) {
  auto refuse = [](const char* reason) -> engine::Result<Registration> {
    return engine::Fail(reason);
  };
  const json doc = Parse(body);
  // The name has to be there as text too, but it may be empty.
  if (!IsText(doc, "id") || !IsText(doc, "token") || !IsText(doc, "name"))
    return refuse("the board's answer is unreadable");
  Registration r{doc["id"].get<std::string>(), doc["token"].get<std::string>(),
                 doc["name"].get<std::string>()};
  if (!IsPlayerId(r.id)) return refuse("the board's player id is not 1 to 64 hex digits");
  if (!IsToken(r.token))
    return refuse("the board's token is not printable text without spaces of at most 512 bytes");
  return r;
}

std::optional<std::string> ReadName(std::string_view body) {
  const json doc = Parse(body);
  if (!IsText(doc, "name")) return std::nullopt;
  return doc["name"].get<std::string>();
}

std::optional<std::int64_t> ReadBest(std::string_view body) {
  const json doc = Parse(body);
  if (!doc.is_object() || !doc.contains("best") || !InRange(doc["best"], kBestLeast, kBestMost))
    return std::nullopt;
  return doc["best"].get<std::int64_t>();
}

std::optional<std::vector<Entry>> ReadEntries(std::string_view body, int* rank) {
  const json doc = Parse(body);
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array())
    return std::nullopt;
  // The caller's rank is set before the rows are read, so it may hold a number although a row then
  // fails: use it once the function has returned a value. A missing or null rank gives 0.
  if (rank) {
    *rank = 0;
    if (doc.contains("rank") && !doc["rank"].is_null()) {
      if (!InRange(doc["rank"], 1, kRankMost)) return std::nullopt;
      *rank = doc["rank"].get<int>();
    }
  }
  std::vector<Entry> out;
  for (const json& e : doc["entries"]) {
    if (!e.is_object() || !e.contains("rank") || !InRange(e["rank"], 1, kRankMost) ||
        !IsText(e, "name") || !e.contains("best") || !InRange(e["best"], kBestLeast, kBestMost) ||
        !IsText(e, "date"))
      return std::nullopt;
    // The rank fits an int because InRange stopped at kRankMost. Cutting the date to 10 characters
    // leaves YYYY-MM-DD and drops a time of day behind it.
    out.push_back({e["rank"].get<int>(), e["name"].get<std::string>(),
                   e["best"].get<std::int64_t>(), e["date"].get<std::string>().substr(0, 10)});
  }
  return out;
}

std::optional<std::set<std::string>> ReadUnlocked(std::string_view body) {
  const json doc = Parse(body);
  if (!doc.is_object() || !doc.contains("achievements") || !doc["achievements"].is_array())
    return std::nullopt;
  std::set<std::string> out;
  for (const json& a : doc["achievements"]) {
    if (!IsText(a, "id") || !a.contains("unlocked") || !a["unlocked"].is_boolean())
      return std::nullopt;
    if (a["unlocked"].get<bool>()) out.insert(a["id"].get<std::string>());
  }
  return out;
}

std::string ReadError(const HttpAnswer& answer) {
  if (answer.status == 0) return answer.error.empty() ? "no answer" : answer.error;
  const json doc = Parse(answer.body);
  if (IsText(doc, "error")) {
    // Another machine's text goes into the log: one short line of printable characters.
    std::string reason = doc["error"].get<std::string>().substr(0, 160);
    // The cast keeps bytes from 0x80 up, as in UTF-8 letters: as signed chars they are negative
    // and would become '?'. With status 422, an error of "name", a tab and "taken" reads "422
    // name?taken".
    for (char& c : reason)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return fmt::format("{} {}", answer.status, reason);
  }
  return fmt::format("status {}", answer.status);
}

}  // namespace vorlix::online::board_protocol
