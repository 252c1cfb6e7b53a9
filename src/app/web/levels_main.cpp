// `vorlix levels` built for WebAssembly and run by node: the level table as the web build
// computes it, to be compared with the desktop's.
#include <iostream>

#include "app/levels_command.h"

int main() {
  return RunLevelsCommand(std::nullopt, std::nullopt, std::cout, std::cerr);
}
