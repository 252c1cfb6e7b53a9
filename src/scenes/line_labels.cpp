/*
 * Splits the source's text at its newlines and gives each label one piece, redoing this only when
 * the text has changed.
 */
#include "scenes/line_labels.h"

#include <cstddef>
#include <string_view>

#include "engine/ui/text.h"

namespace vorlix {

namespace {

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

void LineLabels::Refresh() {
  const std::string& text = (*source).text();
  // Without any_, an empty first text would match the empty shown_ and be skipped.
  if (any_ && text == shown_) return;
  shown_ = text;
  any_ = true;
  std::string_view rest = shown_;
  for (auto& label : lines) {
    const std::size_t end = rest.find('\n');
    (*label).SetText(std::string(Trimmed(rest.substr(0, end))));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
}

}  // namespace vorlix
