#pragma once

#include <filesystem>
#include <map>
#include <utility>

#include <SDL_ttf.h>

namespace engine {

/// The system's sans-serif faces, as the driver of the process finds them (Os().defaultFonts:
/// fontconfig on the desktop, one look for both faces when the first font is asked for), opened
/// with SDL_ttf once per pixel size and style. Owns the fonts and its share of SDL_ttf's
/// initialisation, which also waits for the first font.
class FontLibrary {
 public:
  FontLibrary() = default;
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The font at `pixelSize`, or nullptr when no font can be found or opened (said once in the
  /// log).
  TTF_Font* Get(int pixelSize, bool bold);

 private:
  bool ttfTried_ = false;
  bool ttfReady_ = false;
  bool failed_ = false;
  std::filesystem::path regular_, bold_;
  bool looked_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace engine
