/*
 * Pins dates as month-day-year with a four-digit year and times as hours:minutes:seconds, each
 * part filled with zeros to its full width.
 */
#include "text/dates.h"

#include <gtest/gtest.h>

namespace kesl::text {
namespace {

TEST(TextDates, PartsHaveLeadingZeros) {
  EXPECT_EQ(DateText(2026, 3, 7), "03-07-2026");
  EXPECT_EQ(DateText(1999, 12, 31), "12-31-1999");
  EXPECT_EQ(DateText(980, 1, 1), "01-01-0980");
  EXPECT_EQ(TimeText(9, 5, 0), "09:05:00");
  EXPECT_EQ(TimeText(23, 59, 59), "23:59:59");
  EXPECT_EQ(TimeText(0, 0, 0), "00:00:00");
}

}  // namespace
}  // namespace kesl::text
