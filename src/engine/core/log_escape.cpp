/*
 * Escaping walks the text one UTF-8 sequence at a time. A byte that starts no valid sequence is
 * written in hex; otherwise the decoded code point decides whether the original bytes are copied
 * or an escape replaces them.
 */
#include "engine/core/log_escape.h"

#include <fmt/format.h>

#include "engine/core/utf8_text.h"

namespace engine {

namespace {

// The code point of the valid `n`-byte UTF-8 sequence at the start of `s`.
char32_t CodePoint(std::string_view s, std::size_t n) {
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i]));
  };
  switch (n) {
    case 1:
      return b(0);
    case 2:
      // The masks strip the length and continuation bits: C2 9B gives (0x02 << 6) | 0x1B = 0x9B, a
      // C1 control.
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

bool Unsafe(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string EscapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = Utf8SequenceLength(text);
    if (n == 0) {
      out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[0]));
      // Dropping a single byte lets a valid character right after the bad one still be read whole.
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = CodePoint(text, n);
    if (!Unsafe(c)) {
      out.append(text.substr(0, n));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x100) {
      // U+009B becomes `\x9B`, the same text as a stray byte 9B, so the escape can't be reversed.
      out += fmt::format("\\x{:02X}", static_cast<unsigned>(c));
    } else {
      out += fmt::format("\\u{{{:04X}}}", static_cast<unsigned>(c));
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace engine
