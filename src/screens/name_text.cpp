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

}  // namespace NameText
