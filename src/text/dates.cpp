/*
 * Formats dates and times with snprintf; the widths are minimums, so parts are not range-checked
 * and larger ones widen the text.
 */
#include "text/dates.h"

#include <cstdio>

namespace kesl::text {

std::string DateText(int year, int month, int day) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month, day, year);
  return buffer;
}

std::string TimeText(int hour, int minute, int second) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
  return buffer;
}

}  // namespace kesl::text
