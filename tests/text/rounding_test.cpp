/*
 * Checks RoundHalfEven, which rounds a double to a whole number with ties going to the even
 * neighbour, and the conversions ToInt16 and ToInt32. The conversions judge the range after
 * rounding and raise the overflow error for what does not fit, NaN and infinity included.
 */
#include "text/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "host/run_time_error.h"

namespace kesl::text {
namespace {

struct Case {
  double input;
  double expected;
};

TEST(TextRounding, HalfGoesToTheEvenNeighbour) {
  for (const Case& c : std::initializer_list<Case>{
           {2.5, 2},
           {3.5, 4},
           {-2.5, -2},
           {-3.5, -4},
           {0.5, 0},
           {1.5, 2},
           {-0.5, 0},
           {2.4999999999999996, 2},
           {2.5000000000000004, 3},
           {-1.2, -1},
           {-1.7, -2},
           {7, 7},
           {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1: already whole
           {4503599627370495.5, 4503599627370496.0},
       })
    EXPECT_EQ(RoundHalfEven(c.input), c.expected) << "input " << c.input;
  // NaN compares unequal even to itself, so it cannot stand in the table.
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

template <typename F>
void ExpectOverflow(F convert, double x) {
  try {
    convert(x);
    ADD_FAILURE() << "no overflow for " << x;
  } catch (const host::RunTimeError& e) {
    EXPECT_EQ(e.number, host::run_time::kOverflow) << "input " << x;
  }
}

TEST(TextRounding, ToInt16) {
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(-32768.5), -32768);  // rounds to the even -32768
  EXPECT_EQ(ToInt16(-2.5), -2);
  // 32767.5 is a tie whose even neighbour is 32768, one too many; -32768.5 above ties to -32768
  // and fits.
  for (double x : {32767.5, -32768.6, 1e10, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()})
    ExpectOverflow(ToInt16, x);
}

TEST(TextRounding, ToInt32) {
  EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(ToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(ToInt32(86400.5), 86400);
  for (double x : {2147483647.5, -2147483648.6, -1e300, std::numeric_limits<double>::quiet_NaN()})
    ExpectOverflow(ToInt32, x);
}

}  // namespace
}  // namespace kesl::text
