/*
 * Turns the game-services profile into JSON text and back. Opening one runs from the constructor
 * through Load and Parse to ShapeProblem, which checks the document before a single value is
 * copied, so a bad file yields a reason and never half-filled maps. Callers then change the maps
 * in place through the accessors, and Save writes them out by way of Serialize. `kept_` does the
 * reading and writing of the file and sets a refused one aside.
 */
#include "engine/platform/services_profile.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Why the parsed document is not a profile, or empty when it is one.
std::string ShapeProblem(const json& doc) {
  // Parse reads values without further tests, so whatever it relies on has to be proved here
  // first. The first problem found is the one reported.
  if (!doc.is_object()) return "the file is not a JSON object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return "\"format\" is missing";
  // The parser stores a non-negative integer as unsigned, so this also catches negative numbers
  // before they are read as one: -1 is reported as "is -1, not 1". A format of 1.0 is no integer
  // and was already refused above.
  if (!format->is_number_unsigned() || format->get<std::uint64_t>() != ServicesProfile::kFormat)
    return fmt::format("\"format\" is {}, not {}", format->dump(), ServicesProfile::kFormat);
  auto achievements = doc.find("achievements");
  if (achievements == doc.end() || !achievements->is_object()) return "\"achievements\" is missing";
  for (auto& [id, a] : achievements->items()) {
    if (!a.is_object() || !a.contains("percent") || !a["percent"].is_number() ||
        !a.contains("reached") || !a["reached"].is_string())
      return fmt::format("achievement \"{}\" is not {{\"percent\": N, \"reached\": TEXT}}", id);
    const double percent = a["percent"].get<double>();
    // Both ends are allowed: 0 and 100 pass, while 100.5 is refused with the number as the file
    // gave it.
    if (!std::isfinite(percent) || percent < 0 || percent > 100)
      return fmt::format("achievement \"{}\" has {} percent, not 0 to 100", id,
                         a["percent"].dump());
  }
  auto boards = doc.find("leaderboards");
  if (boards == doc.end() || !boards->is_object()) return "\"leaderboards\" is missing";
  for (auto& [id, board] : boards->items()) {
    if (!board.is_object()) return fmt::format("leaderboard \"{}\" is not an object", id);
    for (auto& [player, s] : board.items()) {
      if (!s.is_object() || !s.contains("score") || !s["score"].is_number_integer() ||
          !s.contains("date") || !s["date"].is_string())
        return fmt::format("score of \"{}\" on \"{}\" is not {{\"score\": N, \"date\": TEXT}}",
                           player, id);
      // An unsigned number is tested as one: read as signed, 2^64 - 1 would pass as -1.
      const json& score = s["score"];
      // Only the unsigned case can be too large: 9223372036854775807 passes and
      // 9223372036854775808 is refused. Negative scores are stored as signed and fit already.
      if (score.is_number_unsigned() &&
          score.get<std::uint64_t>() >
              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return fmt::format("score of \"{}\" on \"{}\" is {}, beyond a 64-bit score", player, id,
                           score.dump());
    }
  }
  if (auto online = doc.find("online"); online != doc.end()) {
    if (!online->is_object()) return "\"online\" is not an object";
    // An entry's content is its board client's to judge: one damaged entry costs that
    // entry alone, never the achievements or the other boards' registrations.
  }
  return {};
}

}  // namespace

ServicesProfile::ServicesProfile(fs::path file)
    : kept_(std::move(file), "game services: profile", kMaxFileBytes) {
  Load();
}

Result<ServicesProfile> ServicesProfile::Parse(std::string_view text) {
  // With exceptions off, malformed text comes back as a discarded value, which must be tested
  // before ShapeProblem looks inside it.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::string why = doc.is_discarded() ? "it is not valid JSON" : ShapeProblem(doc);
  if (!why.empty()) return Fail(std::move(why));
  ServicesProfile p;
  // `doc` is const, and there operator[] needs a key that exists. ShapeProblem has proved that for
  // both required sections; "online" is optional and so gets its own test below.
  for (auto& [id, a] : doc["achievements"].items())
    p.achievements_[id] = {a["percent"].get<double>(), a["reached"].get<std::string>()};
  for (auto& [id, board] : doc["leaderboards"].items()) {
    // Taking the reference creates the board even if it has no players, so an empty board survives
    // a load and a save.
    Board& b = p.leaderboards_[id];
    for (auto& [player, s] : board.items())
      b[player] = {s["score"].get<std::int64_t>(), s["date"].get<std::string>()};
  }
  if (doc.contains("online"))
    for (auto& [url, account] : doc["online"].items()) p.boards_[url] = account;
  return p;
}

std::string ServicesProfile::Serialize() const {
  // Started as an object on purpose: a default json value is null, and an empty profile would then
  // be written in a shape that ShapeProblem refuses.
  json achievements = json::object();
  for (auto& [id, p] : achievements_)
    achievements[id] = {{"percent", p.percent}, {"reached", p.reached}};
  json boards = json::object();
  for (auto& [id, board] : leaderboards_) {
    json b = json::object();
    for (auto& [player, s] : board) b[player] = {{"score", s.score}, {"date", s.date}};
    boards[id] = b;
  }
  json doc = {{"format", kFormat}, {"achievements", achievements}, {"leaderboards", boards}};
  // Left out when there are no entries, which Parse accepts as the same empty map.
  if (!boards_.empty()) {
    json online = json::object();
    for (auto& [url, account] : boards_) online[url] = account;
    doc["online"] = online;
  }
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void ServicesProfile::Load() {
  // Cleared before anything can fail, so each early return below leaves an empty profile and not a
  // mixture of old and new.
  achievements_.clear();
  leaderboards_.clear();
  boards_.clear();
  std::optional<std::string> text = kept_.Read();
  if (!text) return;
  Result<ServicesProfile> parsed = Parse(*text);
  if (!parsed) {
    kept_.Reject(parsed.error());
    return;
  }
  // Only the maps are taken over. The parsed profile has no file of its own, so assigning it whole
  // would replace `kept_` and lose the path for later saves.
  achievements_ = std::move(parsed->achievements_);
  leaderboards_ = std::move(parsed->leaderboards_);
  boards_ = std::move(parsed->boards_);
}

bool ServicesProfile::Save() {
  // Changes made through the accessors reach the file only here; nothing tracks them or saves them
  // on destruction.
  if (!kept_.Write(Serialize())) return false;
  // A board's token is a secret: a profile with a board's entry (which may hold one) is its
  // owner's only, also when an earlier version left the file readable by others.
  const bool secret = !boards_.empty();
  std::error_code ec;
  if (secret && !file().empty())
    fs::permissions(file(), fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove,
                    ec);
  return true;
}

}  // namespace engine
