// The web build has no fontconfig: the page's data file carries the font files, and each
// pattern gets the bold or regular one by its style.
#include <string_view>

#include "engine/render/font_library.h"

namespace engine {

std::vector<std::filesystem::path> FontLibrary::Match(const std::vector<std::string>& patterns) {
  std::vector<std::filesystem::path> paths;
  paths.reserve(patterns.size());
  for (const std::string& p : patterns)
    paths.emplace_back(std::string_view(p).find(":bold") != std::string_view::npos
                           ? "/fonts/DejaVuSans-Bold.ttf"
                           : "/fonts/DejaVuSans.ttf");
  return paths;
}

}  // namespace engine
