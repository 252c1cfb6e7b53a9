#include "screens/name_text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

#include "engine/core/log.h"

namespace NameText {

namespace {

struct Decoded {
  char32_t code = 0;
  std::size_t length = 1;  // bytes taken
  bool valid = false;
};

// One UTF-8 sequence at the start of `s` (not empty); an invalid one takes one byte.
Decoded DecodeOne(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t n = 0;
  char32_t code = 0;
  char32_t least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, code = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, code = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, code = b0 & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (s.size() < n) return {};
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, n, true};
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The C library's Unicode case table, through its UTF-8 locale. Made once for the process:
// it is read-only, and every engine would make the same one. Without that locale (a system
// that lacks it) only ASCII letters have capitals, and one log line says so.
locale_t UnicodeLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l)
      engine::Log::Info("the C.UTF-8 locale is missing: names get capitals for ASCII letters only");
    return l;
  }();
  return locale;
}

char32_t Upper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
  locale_t l = UnicodeLocale();
  if (!l) return c;
  const wint_t u = towupper_l(static_cast<wint_t>(c), l);
  // A capital that is not a character (never, in glibc's table) would break the text.
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return c;
  return static_cast<char32_t>(u);
}

// Characters that draw nothing, as closed ranges in ascending order.
struct Range {
  char32_t first, last;
};
constexpr Range kBlank[] = {
    {0x0000, 0x0020},    // controls, space
    {0x007F, 0x00A0},    // delete, the C1 controls, no-break space
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul fillers
    {0x1680, 0x1680},    // Ogham space
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian variation selectors and vowel separator
    {0x2000, 0x200F},    // spaces of every width, zero-width space and joiners, marks
    {0x2028, 0x202F},    // line and paragraph separators, embeddings, narrow no-break space
    {0x205F, 0x206F},    // medium space, word joiner, invisible operators, isolates
    {0x2800, 0x2800},    // blank Braille pattern
    {0x3000, 0x3000},    // ideographic space
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // zero-width no-break space
    {0xFFA0, 0xFFA0},    // half-width Hangul filler
    {0x1D173, 0x1D17A},  // musical formatting
    {0xE0000, 0xE0FFF},  // tags, variation selectors supplement
};

bool Blank(char32_t c) {
  for (const Range& r : kBlank) {
    if (c < r.first) return false;
    if (c <= r.last) return true;
  }
  return false;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Decoded d = DecodeOne(text);
    if (d.valid)
      Encode(Upper(d.code), out);
    else
      out += text.front();
    text.remove_prefix(d.length);
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  while (!text.empty()) {
    const Decoded d = DecodeOne(text);
    units += d.valid && d.code >= 0x10000 ? 2 : 1;
    text.remove_prefix(d.length);
  }
  return units;
}

bool HasVisibleCharacter(std::string_view text) {
  while (!text.empty()) {
    const Decoded d = DecodeOne(text);
    if (!d.valid || !Blank(d.code)) return true;
    text.remove_prefix(d.length);
  }
  return false;
}

}  // namespace NameText
