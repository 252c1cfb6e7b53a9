#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL_ttf.h>

namespace engine {

/// The system's sans-serif faces, found through fontconfig (one configuration for both faces,
/// loaded when the first font is asked for), opened with SDL_ttf once per pixel size and
/// style. Owns the fonts and its share of SDL_ttf's initialisation, which also waits for the
/// first font.
class FontLibrary {
 public:
  FontLibrary() = default;
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The font at `pixelSize`, or nullptr when no font can be found or opened (said once in the
  /// log).
  TTF_Font* Get(int pixelSize, bool bold);

  /// The files the platform picks (fontconfig on the desktop, the bundled ones on the web) for
  /// patterns such as "sans-serif" and "sans-serif:bold", in their order, from one
  /// configuration; an empty path where it has none.
  static std::vector<std::filesystem::path> Match(const std::vector<std::string>& patterns);

 private:
  bool ttfTried_ = false;
  bool ttfReady_ = false;
  bool failed_ = false;
  std::filesystem::path regular_, bold_;
  bool looked_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace engine
