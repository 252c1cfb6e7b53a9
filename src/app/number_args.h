#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlix {

/// Strict readings of the numbers of the command line: the whole text must be the number, in
/// range, or there is nothing; nothing is ever clamped or wrapped into range.

/// Decimal digits only (no sign, no exponent, no hex) of a value in [min, max].
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t min,
                                              std::uint64_t max);

/// A finite decimal number (fraction and exponent allowed) in [min, max]; NaN and the
/// infinities are refused.
std::optional<double> ParseFiniteNumber(std::string_view text, double min, double max);

}  // namespace vorlix
