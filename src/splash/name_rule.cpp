/*
 * Checks UTF-8 text against the name rule and turns typed text into what the name field keeps.
 * Each walk over a text decodes one sequence with DecodeOne and drops the bytes it took, at least
 * one, so the loops end on malformed input too. Character classes and capitals are looked up by
 * binary search, which needs the rule's tables to stay sorted.
 */
#include "splash/name_rule.h"

#include <algorithm>
#include <iterator>

#include "name_rule_data.h"

namespace vorlix::NameRule {

namespace {

// The defaults are the failure result: returning {} means invalid with one byte taken, so the
// caller tries again at the very next byte.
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
  // Smallest code that needs this many bytes. A lower result is an overlong form: C0 80 decodes to
  // 0, below 0x80, and is refused.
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
    // Each following byte adds six bits: C3 9F starts as 0x03 and becomes (0x03 << 6) | 0x1F =
    // 0xDF, which is ß.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, n, true};
}

// Checks nothing itself: the caller must pass a valid code point, since a surrogate would be
// written as three bytes that DecodeOne refuses.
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

template <std::size_t N>
bool InRanges(const NameRuleData::Pair (&ranges)[N], char32_t c) {
  // Finds the first range that starts after `c`, so only the one before it can hold `c`. This
  // needs ranges that do not overlap; the first position means `c` lies below them all.
  const auto* it =
      std::upper_bound(std::begin(ranges), std::end(ranges), c,
                       [](char32_t v, const NameRuleData::Pair& r) { return v < r.first; });
  return it != std::begin(ranges) && c <= std::prev(it)->second;
}

char32_t Upper(char32_t c) {
  const auto* it =
      std::lower_bound(std::begin(NameRuleData::kCapitals), std::end(NameRuleData::kCapitals), c,
                       [](const NameRuleData::Pair& p, char32_t v) { return p.first < v; });
  return it != std::end(NameRuleData::kCapitals) && it->first == c ? it->second : c;
}

constexpr char32_t kReplacement = 0xFFFD;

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

bool Allowed(char32_t c) {
  return InRanges(NameRuleData::kAllowed, c);
}

std::string FieldText(std::string_view typed, std::size_t most) {
  std::string out;
  // Four bytes is the longest UTF-8 form of a character.
  out.reserve(std::min(typed.size(), most * 4));
  for (std::size_t kept = 0; !typed.empty() && kept < most;) {
    const Decoded d = DecodeOne(typed);
    // The typed character is tested, not its capital, so the capitals table must lead only to
    // allowed characters for the result to pass Check.
    if (d.valid && Allowed(d.code)) {
      Encode(Upper(d.code), out);
      ++kept;
    }
    typed.remove_prefix(d.length);
  }
  return out;
}

std::string FieldText(std::string_view typed) {
  // Every character takes at least one byte, so the byte count is a limit that cuts nothing off.
  return FieldText(typed, typed.size());
}

Refusal Check(std::string_view text) {
  bool character = false;
  bool blank = true;
  std::size_t units = 0;
  while (!text.empty()) {
    const Decoded d = DecodeOne(text);
    if (!d.valid || d.code == kReplacement) return Refusal::Encoding;
    // Noted rather than returned at once, because a malformed byte later in the text must still be
    // reported as Encoding, which ranks first.
    character = character || !Allowed(d.code);
    blank = blank && InRanges(NameRuleData::kBlank, d.code);
    // A capital of the table is a character of the same plane: the length is the typed one.
    units += d.code >= 0x10000 ? 2 : 1;
    text.remove_prefix(d.length);
  }
  if (character) return Refusal::Character;
  // Tested before `blank`, which is still true for an empty text: that one is refused for its
  // length.
  if (units < static_cast<std::size_t>(NameRuleData::kMinUnits) ||
      units > static_cast<std::size_t>(NameRuleData::kMaxUnits))
    return Refusal::Length;
  if (blank) return Refusal::Blank;
  return Refusal::None;
}

std::string_view RefusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "";
    case Refusal::Encoding:
      return "encoding";
    case Refusal::Character:
      return "character";
    case Refusal::Length:
      return "length";
    case Refusal::Blank:
      return "blank";
  }
  return "";
}

}  // namespace vorlix::NameRule
