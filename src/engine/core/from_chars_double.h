#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

/// std::from_chars for a double in its general format: the whole of what it reads, no leading
/// space or plus sign, no hexadecimal; `value` is left as it was on failure. A standard library
/// without it (libc++ before 17, the web build's) reads through strtod, whose extra forms are
/// refused first.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  const std::string text(first, last);
  const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool refused = text.size() == digits || text[0] == '+' || text[digits] == '+' ||
                       text[digits] == '-' || std::isspace(static_cast<unsigned char>(text[0])) ||
                       (text.size() > digits + 1 && text[digits] == '0' &&
                        (text[digits + 1] == 'x' || text[digits + 1] == 'X'));
  if (refused) return {first, std::errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc()};
#endif
}

}  // namespace engine
