/*
 * Hands out fonts on demand: the first request starts SDL_ttf, the first with a positive size
 * looks up the files, and repeats of a size and style come from a map.
 */
#include "engine/render/font_library.h"

#include "engine/core/log.h"
#include "engine/os/os_driver.h"

namespace engine {

FontLibrary::~FontLibrary() {
  // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
  if (!ttfTried_) {
    ttfTried_ = true;
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Warn("text cannot be drawn: SDL_ttf did not start ({})", TTF_GetError());
  }
  // Tested before the map, so after one failure even sizes already open give nullptr.
  if (!ttfReady_ || failed_ || pixelSize <= 0) return nullptr;
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!looked_) {
    looked_ = true;
    const DefaultFonts files = Os().defaultFonts();
    regular_ = files.regular;
    bold_ = files.bold;
    // Without a bold face, (16, true) opens the regular file under its own key.
    if (bold_.empty()) bold_ = regular_;
    if (regular_.empty()) {
      failed_ = true;
      Log::Warn("text cannot be drawn: fontconfig found no sans-serif font");
      return nullptr;
    }
  }
  const std::filesystem::path& file = bold ? bold_ : regular_;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    failed_ = true;
    Log::Warn("text cannot be drawn: the font {} does not open ({})", file.string(),
              TTF_GetError());
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

}  // namespace engine
