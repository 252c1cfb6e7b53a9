#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "engine/os/posix_os.h"

namespace engine::posix {

namespace {

// The files fontconfig picks for patterns such as "sans-serif" and "sans-serif:bold", in
// their order, from one configuration; an empty path where it has none.
std::vector<std::filesystem::path> Match(const std::vector<std::string>& patterns) {
  std::vector<std::filesystem::path> paths(patterns.size());
  // A private configuration, destroyed after use: nothing of fontconfig stays allocated
  // behind the game's back (the global one is never freed). Loading it is the costly part.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return paths;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(patterns[i].c_str()));
    if (!pat) continue;
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        paths[i] = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return paths;
}

}  // namespace

DefaultFonts FindDefaultFonts() {
  const auto files = Match({"sans-serif", "sans-serif:bold"});
  return {files[0], files[1]};
}

}  // namespace engine::posix
