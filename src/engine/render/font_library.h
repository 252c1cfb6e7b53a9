#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <SDL_ttf.h>

namespace engine {

/// The system's sans-serif faces, found through fontconfig, opened with SDL_ttf once per pixel
/// size and style. Owns the fonts and its share of SDL_ttf's initialisation.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The font at `pixelSize`, or nullptr when no font can be found or opened (said once in the
  /// log).
  TTF_Font* Get(int pixelSize, bool bold);

  /// The file fontconfig picks for a pattern such as "sans-serif" or "sans-serif:bold"; empty
  /// when it has none.
  static std::filesystem::path Match(const std::string& pattern);

 private:
  bool ttfReady_ = false;
  bool failed_ = false;
  std::filesystem::path regular_, bold_;
  bool looked_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace engine
