/*
 * Runs a table of texts through std::from_chars and FromCharsByStrtod and requires the same error
 * code, stop position and value, so the standard function supplies each expected result.
 */
#include "engine/core/from_chars_double.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// The strtod form reads what std::from_chars reads, stops where it stops, and fails where it
// fails, leaving the value alone.
TEST(FromCharsDouble, ReadsAsTheStandardOneDoes) {
  const std::string_view cases[] = {
      "1.5",
      "-2",
      "0",
      "-0",
      "1e3",
      "2.5E-3",
      ".5",
      "5.",
      "1.5abc",
      "12 34",
      "1e",
      "1e+",
      "inf",
      "-infinity",
      "nan",
      "NaN(12)",
      "+1",
      " 1",
      "-+1",
      "- 1",
      "0x10",
      "-0X1p3",
      "",
      "-",
      "abc",
      ".",
      "e5",
      "1e999",
      "-1e999",
      "1e-999",
      "123456789012345678901234567890",
  };
  for (std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    // Both start at 42, a value no text in the table spells, so a parser that writes to its output
    // on failure, say for "abc", is caught.
    double expected = 42, got = 42;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto have = engine::FromCharsByStrtod(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(have.ec, want.ec);
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data());
    // NaN is unequal even to itself, so EXPECT_EQ would fail on two matching NaNs.
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(got, expected);
  }
}

}  // namespace
