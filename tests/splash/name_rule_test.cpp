// The player's name rule: the cases shared with the board service, what the name field keeps of
// any text a keyboard or a paste can bring, and the length in UTF-16 code units.

#include "splash/name_rule.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace {

// The bytes of a case: its text, or its hex bytes (which may not be UTF-8).
std::string Bytes(const nlohmann::json& c) {
  if (c.contains("text")) return c["text"].get<std::string>();
  const std::string hex = c["utf8"].get<std::string>();
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The table the board's tests run too (server/test/name_rule.test.js).
TEST(NameRule, TheCasesSharedWithTheBoard) {
  const std::filesystem::path file =
      std::filesystem::path(VORLIX_TESTS_DIR) / ".." / "server" / "test" / "name_rule_cases.json";
  const nlohmann::json table = nlohmann::json::parse(vorlix_test::TempFolder::Read(file));
  int run = 0;
  for (const nlohmann::json& c : table.at("cases")) {
    if (c.contains("utf16")) continue;  // the game gets UTF-8: the page makes it so
    const std::string text = Bytes(c);
    SCOPED_TRACE(c.dump());
    const vorlix::NameRule::Refusal refusal = vorlix::NameRule::Check(text);
    if (c.contains("name")) {
      EXPECT_EQ(refusal, vorlix::NameRule::Refusal::None) << vorlix::NameRule::RefusalName(refusal);
      EXPECT_EQ(vorlix::NameRule::UpperCase(text), c["name"].get<std::string>());
    } else {
      EXPECT_EQ(vorlix::NameRule::RefusalName(refusal), c["refused"].get<std::string>());
    }
    if (c.contains("field")) {
      const std::string kept = vorlix::NameRule::FieldText(text);
      EXPECT_EQ(kept, c["field"].get<std::string>());
      EXPECT_EQ(vorlix::NameRule::FieldText(kept), kept) << "what the field keeps, it keeps again";
    }
    ++run;
  }
  EXPECT_GT(run, 30) << "the table was read";
}

TEST(NameRule, CapitalsForEveryLetterThatHasOneTheFontDraws) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "ABC"},
      {"zoé", "ZOÉ"},
      {"straße", "STRAßE"},  // no one-letter capital: it stays
      {"ÿ", "Ÿ"},            // the capital lies outside Latin-1
      {"ǆǅ", "ǄǄ"},          // a title-case letter has a capital too
      {"ȿ", "ȿ"},            // its capital is beyond the font's letters: it stays
      {"a1 b-2!", "A1 B-2!"},
      {"😀ab😀", "😀AB😀"},
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\xA8"},  // 𐐨: not a letter of the font
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vorlix::NameRule::UpperCase(c.in), c.out) << c.in;
}

TEST(NameRule, BytesThatAreNotUtf8AreNeverAName) {
  const std::string broken = std::string("a\xFF") + "b\xC3" + "\xE2\x82";
  EXPECT_EQ(vorlix::NameRule::UpperCase(broken), std::string("A\xFF") + "B\xC3" + "\xE2\x82");
  EXPECT_EQ(vorlix::NameRule::Utf16Length(broken), 6u) << "one unit for each stray byte";
  EXPECT_EQ(vorlix::NameRule::FieldText(broken), "AB");
  EXPECT_EQ(vorlix::NameRule::Check("AB\xED\xA0\x80"), vorlix::NameRule::Refusal::Encoding)
      << "a surrogate";
}

TEST(NameRule, LengthCountsUtf16CodeUnits) {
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
  for (const Case& c : cases) EXPECT_EQ(vorlix::NameRule::Utf16Length(c.text), c.units) << c.text;
}

TEST(NameRule, AnyLengthOfText) {
  std::string pasted;
  for (int i = 0; i < 20000; ++i) pasted += "é😀\u202e";
  const std::string kept = vorlix::NameRule::FieldText(pasted);
  EXPECT_EQ(vorlix::NameRule::Utf16Length(kept), 20000u);
  EXPECT_EQ(kept.substr(0, 4), "ÉÉ");
  EXPECT_EQ(vorlix::NameRule::Check(pasted), vorlix::NameRule::Refusal::Character);
  EXPECT_EQ(vorlix::NameRule::Check(kept), vorlix::NameRule::Refusal::Length);
  EXPECT_EQ(vorlix::NameRule::FieldText(pasted, 3), "ÉÉÉ") << "the first three that are kept";
}

}  // namespace
