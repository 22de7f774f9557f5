/*
 * Checks the two clocks: FakeClock must carry a date correctly through a step across New Year, and
 * SystemClock's two readings of the time must agree.
 */
#include "host/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kesl::host {
namespace {

TEST(FakeClock, AdvancesAcrossMidnightAndTheYearEnd) {
  FakeClock clock(DateTime{2026, 12, 31, 23, 59, 58, 4});
  EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight(), 86398.0);
  // 86398 + 3.5 = 86401.5, which is 1.5 s past the 86400 of a day; the second field drops the
  // fraction.
  clock.Advance(3.5);
  DateTime now = clock.Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 1);
  EXPECT_EQ(now.dayOfWeek, 5);  // a Friday
  EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight(), 1.5);
}

TEST(SystemClock, AgreesWithItselfOnTheSecond) {
  SystemClock clock;
  DateTime now = clock.Now();
  double seconds = clock.SecondsSinceMidnight();
  double fromFields = now.hour * 3600.0 + now.minute * 60.0 + now.second;
  // Taken a moment apart: within two seconds unless midnight fell in between.
  EXPECT_TRUE(std::abs(seconds - fromFields) < 2.0 || seconds < 2.0) << seconds << " " << fromFields;
  EXPECT_GE(now.dayOfWeek, 0);
  EXPECT_LE(now.dayOfWeek, 6);
}

}  // namespace
}  // namespace kesl::host
