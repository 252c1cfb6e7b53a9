// The name's text rules: capitals for every letter that has one, and the length in UTF-16
// code units, on any text a keyboard or a paste can bring.

#include "screens/name_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(NameText, CapitalsForEveryLetterThatHasOne) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "ABC"},
      {"zoé", "ZOÉ"},
      {"ñandú", "ÑANDÚ"},
      {"straße", "STRAßE"},  // no one-letter capital: it stays
      {"ÿ", "Ÿ"},            // the capital lies outside Latin-1
      {"αβγ", "ΑΒΓ"},
      {"яша", "ЯША"},
      {"a1 b-2!", "A1 B-2!"},
      {"😀ab😀", "😀AB😀"},
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},  // 𐐨 → 𐐀, beyond the basic plane
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NameText::UpperCase(c.in), c.out) << c.in;
}

TEST(NameText, BytesThatAreNotUtf8AreKeptAsTheyAre) {
  const std::string broken = std::string("a\xFF") + "b\xC3" + "\xE2\x82";
  EXPECT_EQ(NameText::UpperCase(broken), std::string("A\xFF") + "B\xC3" + "\xE2\x82");
  EXPECT_EQ(NameText::Utf16Length(broken), 6u) << "one unit for each stray byte";
  EXPECT_EQ(NameText::UpperCase("\xED\xA0\x80x"), "\xED\xA0\x80X") << "an encoded surrogate";
}

TEST(NameText, LengthCountsUtf16CodeUnits) {
  struct Case {
    const char* text;
    std::size_t units;
  } cases[] = {
      {"", 0},       {"AB", 2},
      {"ZOÉ", 3},    {"E\u0301", 2},  // e and a combining accent: two characters
      {"😀", 2},                       // beyond the basic plane: a surrogate pair
      {"😀A", 3},     {"😀😀😀", 6},
      {"日本語", 3}, {"\xF0\x90\x90\x80", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(NameText::Utf16Length(c.text), c.units) << c.text;
}

TEST(NameText, AnyLengthOfText) {
  std::string pasted;
  for (int i = 0; i < 20000; ++i) pasted += "é😀";
  const std::string upper = NameText::UpperCase(pasted);
  EXPECT_EQ(NameText::Utf16Length(upper), 60000u);
  EXPECT_EQ(upper.substr(0, 6), "É😀");
}

}  // namespace
