// vorlix-icon [--maskable] SIZE FILE: writes the game's icon, SIZE pixels square, as a PNG.
// The build runs it to make the icons that `make install` puts in the desktop's icon theme,
// so the installed icon is the same picture as the window's; the web build runs it for the
// page's manifest (--maskable: the form a phone's launcher cuts its own shape from).

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "scenes/game_icon.h"

int main(int argc, char** argv) {
  const bool maskable = argc == 4 && std::string_view(argv[1]) == "--maskable";
  const int first = maskable ? 2 : 1;
  int size = 0;
  const std::string_view text = argc == first + 2 ? argv[first] : "";
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (argc != first + 2 || ec != std::errc() || end != text.data() + text.size() || size < 16 ||
      size > 1024) {
    std::cerr << "usage: vorlix-icon [--maskable] SIZE FILE (SIZE from 16 to 1024)\n";
    return 2;
  }
  const vorlix::IconForm form = maskable ? vorlix::IconForm::Maskable : vorlix::IconForm::Rounded;
  if (auto saved = engine::SavePng(vorlix::GameIcon(size, form), argv[first + 1]); !saved) {
    std::cerr << "vorlix-icon: " << saved.error() << "\n";
    return 1;
  }
  return 0;
}
