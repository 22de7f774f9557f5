/*
 * Checks the text made of integers, singles and doubles. The first column is a minus sign or a
 * blank, a zero before the decimal point is dropped, and values too small or too large for plain
 * digits get an exponent, marked E for singles and D for doubles. Each test walks a table and
 * compares whole strings, so the leading blank counts.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

namespace kesl::text {
namespace {

// T keeps each input in the type under test: a float case holds the nearest float, with no double
// in between.
template <typename T>
struct Case {
  T input;
  const char* expected;
};

TEST(TextNumberText, Integers) {
  for (const Case<long long>& c : std::initializer_list<Case<long long>>{
           {0, " 0"},
           {5, " 5"},
           {-3, "-3"},
           {86400, " 86400"},
           {std::numeric_limits<long long>::min(), "-9223372036854775808"},
           {std::numeric_limits<long long>::max(), " 9223372036854775807"},
       })
    EXPECT_EQ(NumberText(c.input), c.expected) << "input " << c.input;
}

// Seven significant digits are kept and trailing zeros dropped. 10/86400 is below 0.01, so it
// becomes 1.157407E-04, while 2/3 stays plain as .6666667. The exponent has at least two digits.
// Negative zero prints as " 0", without its sign.
TEST(TextNumberText, Single) {
  for (const Case<float>& c : std::initializer_list<Case<float>>{
           {1000000.0f / 86400.0f, " 11.57407"},
           {86400.0f / 86400.0f, " 1"},
           {10.0f / 86400.0f, " 1.157407E-04"},
           {0.0f, " 0"},
           {-0.0f, " 0"},
           {-3.0f, "-3"},
           {-0.5f, "-.5"},
           {0.04f, " .04"},
           {0.1f, " .1"},
           {2.0f / 3.0f, " .6666667"},
           {123.456f, " 123.456"},
           // The fixed range starts at 0.01: the float 0.0099999998 rounds to it,
           // the float below it does not.
           {0.01f, " .01"},
           {0.0099999988f, " 9.999999E-03"},
           {0.0099f, " 9.9E-03"},
           {0.001f, " 1E-03"},
           {-1e-10f, "-1E-10"},
           {0.1f + 0.2f, " .3"},  // 0.30000001: the digits rounded away leave zeros
           {99999.99f, " 99999.99"},
           {0.99999994f, " .9999999"},
           // The fixed range ends below 1E+07.
           {9999999.0f, " 9999999"},
           {10000000.0f, " 1E+07"},
           {12345678.0f, " 1.234568E+07"},
           {std::numeric_limits<float>::max(), " 3.402823E+38"},
       })
    EXPECT_EQ(NumberTextSingle(c.input), c.expected) << "input " << static_cast<double>(c.input);
}

// The same rules with sixteen digits: 9999999999999998 still fits them and stays plain, while 1e16
// needs a seventeenth and turns into 1D+16.
TEST(TextNumberText, Double) {
  for (const Case<double>& c : std::initializer_list<Case<double>>{
           {1000000.0 / 86400.0, " 11.57407407407407"},
           {86400.0 / 86400.0, " 1"},
           {10.0 / 86400.0, " 1.157407407407407D-04"},
           {0.0, " 0"},
           {-0.0, " 0"},
           {-3.0, "-3"},
           {0.1, " .1"},
           {-0.25, "-.25"},
           {2.0 / 3.0, " .6666666666666666"},  // the double is 0.66666666666666663
           {0.1 + 0.2, " .3"},                  // 0.30000000000000004
           {0.01, " .01"},
           {0.009999999999999998, " 9.999999999999998D-03"},
           {0.001, " 1D-03"},
           {1e-300, " 1D-300"},
           {9999999999999998.0, " 9999999999999998"},
           {1e16, " 1D+16"},
           {123456789012345678.0, " 1.234567890123457D+17"},
           // Single-precision values shown with double precision keep their binary error.
           {static_cast<double>(0.1f), " .1000000014901161"},
       })
    EXPECT_EQ(NumberTextDouble(c.input), c.expected) << "input " << c.input;
}

// The sign column is kept here too: a blank before INF and NAN, a minus before negative infinity.
TEST(TextNumberText, ValuesNoArithmeticMakes) {
  EXPECT_EQ(NumberTextDouble(std::numeric_limits<double>::infinity()), " INF");
  EXPECT_EQ(NumberTextSingle(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(NumberTextDouble(std::numeric_limits<double>::quiet_NaN()), " NAN");
}

}  // namespace
}  // namespace kesl::text
