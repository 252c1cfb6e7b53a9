/*
 * Reads command-line text as numbers in two strict parsers that give either a value within the
 * caller's bounds or nothing.
 */
#include "app/number_args.h"

#include <charconv>
#include <cmath>

#include "engine/core/from_chars_double.h"

namespace vorlix {

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t min,
                                              std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only digits get this far, so what fails here is overflow, such as 18446744073709551616, one
  // past the largest 64-bit value.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<double> ParseFiniteNumber(std::string_view text, double min, double max) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // NaN compares false with both bounds, so the range test alone would let it through.
  if (!std::isfinite(value) || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace vorlix
