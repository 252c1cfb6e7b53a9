#include "engine/platform/services_profile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/os/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Why the parsed document is not a profile, or empty when it is one.
std::string ShapeProblem(const json& doc) {
  if (!doc.is_object()) return "the file is not a JSON object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return "\"format\" is missing";
  if (format->get<long long>() != ServicesProfile::kFormat)
    return fmt::format("\"format\" is {}, not {}", format->dump(), ServicesProfile::kFormat);
  auto achievements = doc.find("achievements");
  if (achievements == doc.end() || !achievements->is_object()) return "\"achievements\" is missing";
  for (auto& [id, a] : achievements->items()) {
    if (!a.is_object() || !a.contains("percent") || !a["percent"].is_number() ||
        !a.contains("reached") || !a["reached"].is_string())
      return fmt::format("achievement \"{}\" is not {{\"percent\": N, \"reached\": TEXT}}", id);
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
    }
  }
  if (auto online = doc.find("online"); online != doc.end()) {
    if (!online->is_object()) return "\"online\" is not an object";
    for (auto& [url, account] : online->items()) {
      std::string why;
      if (!BoardAccount::FromJson(account, &why))
        return fmt::format("the registration on \"{}\" is unreadable: {}", url, why);
    }
  }
  return {};
}

}  // namespace

ServicesProfile::ServicesProfile(fs::path file) : file_(std::move(file)) {
  Load();
}

void ServicesProfile::Load() {
  achievements_.clear();
  leaderboards_.clear();
  boards_.clear();
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    Log::Info("game services: profile '{}' could not be opened ({}); starting empty",
              file_.string(), std::strerror(errno));
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();
  json doc = json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  const std::string problem = doc.is_discarded() ? "it is not valid JSON" : ShapeProblem(doc);
  if (!problem.empty()) {
    std::string why;
    if (std::optional<fs::path> aside = MoveAside(file_, &why)) {
      setAside_ = *aside;
      Log::Info(
          "game services: profile '{}' is unreadable ({}); moved aside to '{}'; starting "
          "empty",
          file_.string(), problem, aside->string());
    } else {
      Log::Info(
          "game services: profile '{}' is unreadable ({}) and could not be moved aside "
          "({}); starting empty",
          file_.string(), problem, why);
    }
    return;
  }
  for (auto& [id, a] : doc["achievements"].items())
    achievements_[id] = {a["percent"].get<double>(), a["reached"].get<std::string>()};
  for (auto& [id, board] : doc["leaderboards"].items()) {
    Board& b = leaderboards_[id];
    for (auto& [player, s] : board.items())
      b[player] = {s["score"].get<std::int64_t>(), s["date"].get<std::string>()};
  }
  if (doc.contains("online"))
    for (auto& [url, account] : doc["online"].items())
      boards_[url] = *BoardAccount::FromJson(account, nullptr);
}

bool ServicesProfile::Save() {
  if (file_.empty()) return true;  // a profile in memory only has nowhere to go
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
  if (!boards_.empty()) {
    json online = json::object();
    for (auto& [url, account] : boards_) online[url] = account.ToJson();
    doc["online"] = online;
  }
  std::string why;
  if (!WriteFileAtomically(file_, doc.dump(2) + "\n", &why)) {
    Log::Info("game services: profile not saved to '{}': {}; it stays in memory", file_.string(),
              why);
    return false;
  }
  return true;
}

}  // namespace engine
