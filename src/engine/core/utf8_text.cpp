/*
 * Measures, repairs and shortens UTF-8 text. Utf8SequenceLength holds the encoding rules; the
 * other two functions step through a string by its answer and move on a single byte where it gives
 * 0, so their loops always advance.
 */
#include "engine/core/utf8_text.h"

namespace engine {

namespace {
constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD
}

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte (the others are 80..BF)
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // Has to come before byte(1) is read: a lone E2 gives n = 3 with a size of 1.
  if (text.size() < n) return 0;
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return n;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t n = Utf8SequenceLength(text);
    if (n == 0) {
      out += kReplacement;
      // Only one byte is given up, and the next is tried as a start: E2 82 41 becomes U+FFFD
      // twice, then A.
      n = 1;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

std::string CutToCodePoints(std::string_view text, std::size_t most) {
  std::size_t at = 0, count = 0;
  while (at < text.size() && count < most) {
    const std::size_t n = Utf8SequenceLength(text.substr(at));
    at += n == 0 ? 1 : n;
    ++count;
  }
  // A text of exactly `most` code points ends here uncut; the ellipsis below comes on top of
  // `most`.
  if (at >= text.size()) return std::string(text);
  return std::string(text.substr(0, at)) + "\xe2\x80\xa6";  // …
}

}  // namespace engine
