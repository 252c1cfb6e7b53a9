#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

/// Reads a double as std::from_chars does in its general format, through strtod: the whole of
/// what it reads, no leading space or plus sign, no hexadecimal; `value` is left as it was on
/// failure. For a standard library without from_chars for double (libc++ before 17, the web
/// build's); the desktop's tests hold it to the real one.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last,
                                                double& value) {
  std::string text(first, last);
  const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool refused = text.size() == digits || text[0] == '+' || text[digits] == '+' ||
                       text[digits] == '-' || std::isspace(static_cast<unsigned char>(text[0])) ||
                       std::isspace(static_cast<unsigned char>(text[digits]));
  if (refused) return {first, std::errc::invalid_argument};
  // "0x1p3" is a zero followed by other text, as the standard reads it.
  if (text.size() > digits + 1 && text[digits] == '0' &&
      (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
    text.resize(digits + 1);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (read == HUGE_VAL || read == -HUGE_VAL || read == 0))
    return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc()};
}

/// std::from_chars for a double where the standard library has it, else FromCharsByStrtod.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return FromCharsByStrtod(first, last, value);
#endif
}

}  // namespace engine
