// Text from outside (typed, scripted, stored) is made valid UTF-8 where it enters, and the log
// writes whatever a message carries as one plain line.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/log_escape.h"
#include "engine/core/utf8_text.h"

namespace engine {
namespace {

TEST(ValidUtf8Test, BrokenSequencesBecomeReplacementCharactersAndValidTextStaysAsItIs) {
  const std::string r = "\xef\xbf\xbd";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"ABC", "ABC"},
      {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xaf", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xaf"},
      {"\xff\xfe\xfd", r + r + r},
      {"a\x80z", "a" + r + "z"},            // a stray continuation byte
      {"\xc3", r},                          // cut short at the end
      {"\xe2\x82 x", r + r + " x"},         // cut short in the middle
      {"\xc0\xaf", r + r},                  // an overlong '/'
      {"\xed\xa0\x80", r + r + r},          // a surrogate
      {"\xf4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
}

TEST(ValidUtf8Test, ANameIsCutToItsCodePointsWithAnEllipsis) {
  EXPECT_EQ(CutToCodePoints("ABC", 3), "ABC");
  EXPECT_EQ(CutToCodePoints("ABCD", 3), "ABC\xe2\x80\xa6");
  EXPECT_EQ(CutToCodePoints("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9\xe2\x80\xa6");
  EXPECT_EQ(CutToCodePoints(std::string(300000, 'W'), 24), std::string(24, 'W') + "\xe2\x80\xa6");
}

TEST(EscapeForLogTest, ControlCharactersAndDirectionOverridesAreWrittenAsEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain 'name' \xc3\xa9", "plain 'name' \xc3\xa9"},
      {"two\nlines", "two\\nlines"},
      {"tab\tcr\r", "tab\\tcr\\r"},
      {"\x1b]0;title\x07", "\\e]0;title\\x07"},
      {"\x1b[31mred", "\\e[31mred"},
      {"del\x7f", "del\\x7F"},
      {"c1 \xc2\x9b", "c1 \\x9B"},  // U+009B, the one-byte CSI
      {"\xe2\x80\xae"
       "evil",
       "\\u{202E}evil"},                                     // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},  // isolates
      {"bad \xff", "bad \\xFF"},
      {std::string("nul\0", 4), "nul\\x00"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForLog(c.in), c.out) << c.in;
}

// A stored name with a newline and terminal sequences cannot forge a line or drive a terminal.
TEST(EscapeForLogTest, ALogLineStaysOneLineWhateverItsMessageCarries) {
  Log::Capture log;
  Log::Info("signed in as \"{}\"", "X\n[frame 9 t=0.150] forged\x1b]0;owned\x07\x1b[31m");
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string line = log.lines()[0];
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.find('\x07'), std::string::npos);
  EXPECT_THAT(line, ::testing::HasSubstr("X\\n[frame 9 t=0.150] forged\\e]0;owned\\x07\\e[31m"));
}

}  // namespace
}  // namespace engine
