#include "engine/prefs/pref_store.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormat = 1;

// Why the parsed document is not a store file, or empty when it is one.
std::string ShapeProblem(const json& doc) {
  if (!doc.is_object()) return "the file is not a JSON object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return "\"format\" is missing";
  if (format->get<long long>() != kFormat)
    return fmt::format("\"format\" is {}, not {}", format->dump(), kFormat);
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "\"values\" is missing";
  for (auto& [key, v] : values->items()) {
    if (v.is_string()) continue;
    if (v.is_number_integer()) {
      long long n = v.get<long long>();
      if (n >= INT_MIN && n <= INT_MAX) continue;
    }
    return fmt::format("value of \"{}\" is neither a 32-bit integer nor a string", key);
  }
  return {};
}

}  // namespace

PrefStore::PrefStore(fs::path file) : file_(std::move(file)) {
  Load();
}

std::optional<std::string> PrefStore::CheckUsable(const fs::path& file) {
  std::error_code ec;
  auto status = fs::status(file, ec);
  if (fs::is_directory(status)) return fmt::format("'{}' is a folder, not a file", file.string());
  if (fs::exists(status)) {
    if (::access(file.c_str(), R_OK) != 0)
      return fmt::format("'{}' cannot be read: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  // A missing file is fine as long as nothing in the way is a file where a folder must be.
  for (fs::path p = file.parent_path(); !p.empty(); p = p.parent_path()) {
    auto s = fs::status(p, ec);
    if (fs::exists(s)) {
      if (!fs::is_directory(s)) return fmt::format("'{}' is a file, not a folder", p.string());
      break;
    }
    if (p == p.parent_path()) break;
  }
  return std::nullopt;
}

void PrefStore::Load() {
  values_.clear();
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    Log::Info("preferences '{}' could not be opened ({}); starting from defaults", file_.string(),
              std::strerror(errno));
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();
  json doc = json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  std::string problem = doc.is_discarded() ? "it is not valid JSON" : ShapeProblem(doc);
  if (!problem.empty()) {
    std::string why;
    std::optional<fs::path> aside = MoveAside(file_, &why);
    if (!aside) {
      Log::Info(
          "preferences '{}' are unreadable ({}) and could not be moved aside ({}); starting "
          "from defaults",
          file_.string(), problem, why);
    } else {
      setAside_ = *aside;
      Log::Info("preferences '{}' are unreadable ({}); moved aside to '{}'; starting from defaults",
                file_.string(), problem, aside->string());
    }
    return;
  }
  for (auto& [key, v] : doc["values"].items()) {
    if (v.is_string())
      values_[key] = v.get<std::string>();
    else
      values_[key] = static_cast<int>(v.get<long long>());
  }
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

void PrefStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void PrefStore::DeleteAll() {
  values_.clear();
}

bool PrefStore::Save() {
  if (file_.empty()) return true;  // a store in memory only has nowhere to go
  json values = json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      values[key] = *i;
    else
      values[key] = std::get<std::string>(v);
  }
  json doc = {{"format", kFormat}, {"values", values}};
  const std::string data = doc.dump(2) + "\n";

  std::string why;
  if (!WriteFileAtomically(file_, data, &why)) {
    Log::Info("preferences not saved to '{}': {}; the values stay in memory", file_.string(), why);
    return false;
  }
  Log::Trace("preferences saved to '{}' ({} keys)", file_.string(), values_.size());
  return true;
}

}  // namespace engine
