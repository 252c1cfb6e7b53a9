/*
 * Refuses a bad range before any record is built, then gathers the records in one string and
 * writes them in a single step.
 */
#include "app/levels_command.h"

#include <string>

#include <fmt/format.h>

#include "play/level.h"

int RunLevelsCommand(std::optional<int> from, std::optional<int> to, std::ostream& out,
                     std::ostream& err) {
  using Quorvel::ABC::Level;
  const int first = from.value_or(1);
  const int last = to.value_or(Level::MaxLevel());
  for (const int n : {first, last}) {
    if (n < 1 || n > Level::MaxLevel()) {
      err << fmt::format("levels: level {} does not exist; levels run from 1 to {}\n", n,
                         Level::MaxLevel());
      return 2;
    }
  }
  // Equal ends pass: FROM 7 and TO 7 give the one record of level 7.
  if (first > last) {
    err << fmt::format("levels: FROM ({}) is above TO ({})\n", first, last);
    return 2;
  }
  std::string text;
  for (int n = first; n <= last; ++n) {
    text += Level(n).ToString();
    text += '\n';
  }
  out << text;
  return out ? 0 : 1;
}
