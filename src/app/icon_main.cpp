// vorlix-icon SIZE FILE: writes the game's icon, SIZE pixels square, as a PNG. The build
// runs it to make the icons that `make install` puts in the desktop's icon theme, so the
// installed icon is the same picture as the window's.

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "scenes/game_icon.h"

int main(int argc, char** argv) {
  int size = 0;
  const std::string_view text = argc == 3 ? argv[1] : "";
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (argc != 3 || ec != std::errc() || end != text.data() + text.size() || size < 16 ||
      size > 1024) {
    std::cerr << "usage: vorlix-icon SIZE FILE (SIZE from 16 to 1024)\n";
    return 2;
  }
  std::string error;
  if (!engine::SavePng(vorlix::GameIcon(size), argv[2], &error)) {
    std::cerr << "vorlix-icon: " << error << "\n";
    return 1;
  }
  return 0;
}
