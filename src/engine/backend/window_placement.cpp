#include "engine/backend/window_placement.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path WindowPlacementFile(const fs::path& prefsFile) {
  fs::path p = prefsFile;
  p.replace_extension();
  p += ".window.json";
  return p;
}

std::optional<WindowPlacement> LoadWindowPlacement(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;
  WindowPlacement p;
  for (auto [key, field] : {std::pair{"x", &p.x}, std::pair{"y", &p.y},
                            std::pair{"width", &p.width}, std::pair{"height", &p.height}}) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const long long v = it->get<long long>();
    if (v < -100000 || v > 100000) return std::nullopt;
    *field = static_cast<int>(v);
  }
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  if (auto it = doc.find("fullscreen"); it != doc.end()) {
    if (!it->is_boolean()) return std::nullopt;
    p.fullscreen = it->get<bool>();
  }
  return p;
}

bool SaveWindowPlacement(const fs::path& file, const WindowPlacement& p) {
  const json doc = {{"x", p.x},
                    {"y", p.y},
                    {"width", p.width},
                    {"height", p.height},
                    {"fullscreen", p.fullscreen}};
  // Written beside and renamed over, so a crash leaves the old placement or the new one.
  fs::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << doc.dump(2) << "\n";
    if (!out.flush()) {
      Log::Info("window placement not saved to '{}': {}", file.string(), std::strerror(errno));
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) {
    Log::Info("window placement not saved to '{}': {}", file.string(), ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
