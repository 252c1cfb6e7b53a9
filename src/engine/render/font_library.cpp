#include "engine/render/font_library.h"

#include <fontconfig/fontconfig.h>

#include "engine/core/log.h"

namespace engine {

FontLibrary::FontLibrary() {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::Info("text cannot be drawn: SDL_ttf did not start ({})", TTF_GetError());
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

std::filesystem::path FontLibrary::Match(const std::string& pattern) {
  // A private configuration, destroyed after use: nothing of fontconfig stays allocated
  // behind the game's back (the global one is never freed).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::filesystem::path path;
  if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return path;
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
  if (!ttfReady_ || failed_ || pixelSize <= 0) return nullptr;
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!looked_) {
    looked_ = true;
    regular_ = Match("sans-serif");
    bold_ = Match("sans-serif:bold");
    if (bold_.empty()) bold_ = regular_;
    if (regular_.empty()) {
      failed_ = true;
      Log::Info("text cannot be drawn: fontconfig found no sans-serif font");
      return nullptr;
    }
  }
  const std::filesystem::path& file = bold ? bold_ : regular_;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    failed_ = true;
    Log::Info("text cannot be drawn: the font {} does not open ({})", file.string(),
              TTF_GetError());
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

}  // namespace engine
