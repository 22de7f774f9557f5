/*
 * Checks how the number at the start of a text is read: NumericValue gives a double and WholeValue
 * an optional 32-bit integer. Reading stops at the first character that cannot continue the
 * number, and a text without a number is zero. Values too large raise the overflow error in
 * NumericValue but come back empty from WholeValue.
 */
#include "text/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "host/run_time_error.h"

namespace kesl::text {
namespace {

struct Case {
  const char* text;
  double expected;
};

// The comparison is exact, not within a tolerance, so a result one bit off the nearest double
// fails.
void ExpectValues(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(NumericValue(c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST(TextNumericValue, Decimal) {
  ExpectValues({
      {"42", 42},
      {"  42abc", 42},
      {"\t 7", 7},
      {"+5", 5},
      {"-1.5e2", -150},
      {"1.5E+2", 150},
      {"25d-1", 2.5},
      {"2.5D1", 25},
      {".5", 0.5},
      {"-.5", -0.5},
      {"3.", 3},
      {"007", 7},
      {"0.001", 0.001},
      {"1.2.3", 1.2},  // a second point ends the number
      {"12 34", 12},   // so does a blank
      {"1,000", 1},
      {"0.1", 0.1},    // the nearest double, not a sum of tenths
  });
}

// The exponent letter counts only when digits follow it, after an optional sign; otherwise the
// number ends before the letter.
TEST(TextNumericValue, ExponentLetterWithoutDigitsEndsTheNumber) {
  ExpectValues({
      {"1e", 1},
      {"1e+", 1},
      {"2Dx", 2},
      {"3e 4", 3},
      {"4E-", 4},
  });
}

TEST(TextNumericValue, NoNumberIsZero) {
  ExpectValues({
      {"", 0},
      {"   ", 0},
      {"x1", 0},
      {"-", 0},
      {".", 0},
      {".e5", 0},
      {"- 5", 0},
      {"e5", 0},
      {"&", 0},
      {"&H", 0},
      {"&HG", 0},
      {"&X12", 0},
  });
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign bit has to be looked at separately.
  EXPECT_FALSE(std::signbit(NumericValue("-0"))) << "text \"-0\"";
}

// Up to four significant digits are a signed 16-bit value, five to eight a signed 32-bit one:
// &HFFFF is 65535 - 65536 = -1, but &H10000 is 65536.
TEST(TextNumericValue, Hexadecimal) {
  ExpectValues({
      {"&H10", 16},
      {"&hff", 255},
      {"  &HAc8", 2760},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&H0FFFF", -1},  // leading zeros are not counted
      {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&H12Z", 18},
  });
}

TEST(TextNumericValue, ExtremeMagnitudes) {
  ExpectValues({
      {"1e308", 1e308},
      {"1e-400", 0},
      {"0.0000001e-320", 0},
      {"1e-99999999999999999999", 0},
      {"0e99999", 0},
  });
  // Digits and exponent count together: 100000e305 is 1e310 and overflows though 1e305 alone would
  // fit. A ninth significant hex digit overflows as well.
  for (const char* text : {"1e309", "-1e400", "100000e305", "1e99999999999999999999", "&H100000000"}) {
    try {
      NumericValue(text);
      ADD_FAILURE() << "no overflow for \"" << text << "\"";
    } catch (const host::RunTimeError& e) {
      EXPECT_EQ(e.number, host::run_time::kOverflow) << "text \"" << text << "\"";
    }
  }
}

// A value for a 32-bit field of an option: its fraction dropped; nothing
// when it fits no such field, without the run-time error of the value.
TEST(TextWholeValue, FitsA32BitFieldOrIsNothing) {
  // The fraction is dropped before the range is judged, so 2147483647.9 still fits. No number
  // gives 0, which is not the same as an empty result.
  struct Whole {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"38400", 38400},           {" 12.7", 12},           {"-3.9", -3},
      {"2147483647", INT32_MAX},  {"2147483647.9", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"3E9", std::nullopt},
      {"9E9", std::nullopt},      {"1E999", std::nullopt}, {"-1D400", std::nullopt},
      {"&H123456789", std::nullopt}, {"&HFFFF", -1},       {"abc", 0},
      {"", 0},                    {"1E-999", 0},
  };
  for (const Whole& c : cases) EXPECT_EQ(WholeValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kesl::text
