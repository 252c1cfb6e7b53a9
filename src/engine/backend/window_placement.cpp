/*
 * Converts a window's position, size and full-screen flag to and from a small JSON text held in a
 * KeptFile. Loading reads the text, parses it and, when parsing fails, passes the reason to the
 * file's Reject; saving writes the same five keys that parsing looks up. The overloads taking a
 * path build a KeptFile for one call, so whatever it remembers about the file ends with that call.
 */
#include "engine/backend/window_placement.h"

#include <set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// Only the last extension goes, and += appends without a path separator: "store.v2.json" becomes
// "store.v2.window.json" in the same directory.
fs::path WindowPlacementFile(const fs::path& prefsFile) {
  fs::path p = prefsFile;
  p.replace_extension();
  p += ".window.json";
  return p;
}

KeptFile KeptWindowFile(const fs::path& file) {
  return KeptFile(file, "window placement", kMaxWindowFileBytes);
}

Result<WindowPlacement> ParseWindowPlacement(std::string_view text) {
  auto refuse = [](std::string why) -> Result<WindowPlacement> { return Fail(std::move(why)); };
  // A key given twice is a file edited by hand or by two writers: which one is meant is unknown.
  std::vector<std::set<std::string>> open;
  std::string twice;
  // The parsed document holds one value per key, so a repeat can be seen only while parsing. Each
  // open object has its own set of keys: {"x": 1, "a": {"x": 2}} repeats nothing, {"x": 1, "x": 2}
  // does. The first repeat found is the one reported.
  const json::parser_callback_t keys = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      open.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      if (!open.empty()) open.pop_back();
    } else if (event == json::parse_event_t::key && !open.empty() && parsed.is_string()) {
      if (!open.back().insert(parsed.get<std::string>()).second && twice.empty())
        twice = parsed.get<std::string>();
    }
    // False would drop the value from the document.
    return true;
  };
  const json doc = json::parse(text, keys, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return refuse("it is not valid JSON");
  if (!twice.empty()) return refuse(fmt::format("\"{}\" is given twice", twice));
  if (!doc.is_object()) return refuse("it is not a JSON object");
  WindowPlacement p;
  for (auto [key, field] : {std::pair{"x", &p.x}, std::pair{"y", &p.y},
                            std::pair{"width", &p.width}, std::pair{"height", &p.height}}) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer())
      return refuse(fmt::format("\"{}\" is not a whole number", key));
    // Unsigned numbers as such: read as signed, 2^64 - 1 would pass as -1.
    if (it->is_number_unsigned()
            ? it->get<std::uint64_t>() > 100000
            : (it->get<std::int64_t>() < -100000 || it->get<std::int64_t>() > 100000))
      return refuse(fmt::format("\"{}\" is {}, beyond 100000", key, it->dump()));
    *field = static_cast<int>(it->get<std::int64_t>());
  }
  // Only the size must be positive; x and y may be negative.
  if (p.width <= 0 || p.height <= 0) return refuse("the size is not above 0");
  // A file from before the window could fill its display has none: windowed.
  if (auto it = doc.find("fullscreen"); it != doc.end()) {
    if (!it->is_boolean()) return refuse("\"fullscreen\" is not true or false");
    p.fullscreen = it->get<bool>();
  }
  return p;
}

std::optional<WindowPlacement> LoadWindowPlacement(KeptFile& file) {
  std::optional<std::string> text = file.Read();
  if (!text) return std::nullopt;
  Result<WindowPlacement> p = ParseWindowPlacement(*text);
  if (!p) {
    file.Reject(p.error());
    return std::nullopt;
  }
  return *p;
}

std::optional<WindowPlacement> LoadWindowPlacement(const fs::path& file) {
  KeptFile kept = KeptWindowFile(file);
  return LoadWindowPlacement(kept);
}

bool SaveWindowPlacement(KeptFile& file, const WindowPlacement& p) {
  const json doc = {{"x", p.x},
                    {"y", p.y},
                    {"width", p.width},
                    {"height", p.height},
                    {"fullscreen", p.fullscreen}};
  return file.Write(doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

bool SaveWindowPlacement(const fs::path& file, const WindowPlacement& p) {
  KeptFile kept = KeptWindowFile(file);
  return SaveWindowPlacement(kept, p);
}

}  // namespace engine
