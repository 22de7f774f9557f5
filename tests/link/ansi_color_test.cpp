/*
 * Checks the step from PC color numbers to ANSI sequences. Foregrounds 8 to 15 send a leading 1
 * and the digits of the color 8 lower; a background sends its mapped number plus 10, so 1 gives 34
 * + 10 = 44.
 */
#include "link/ansi_color.h"

#include <gtest/gtest.h>

namespace kesl::link {
namespace {

TEST(AnsiColor, SequencesForPcColors) {
  struct Case {
    int fg, bg;
    const char* expected;
  } cases[] = {
      {14, 1, "\x1b[1;33;44m"}, {7, 0, "\x1b[0;37;40m"}, {12, 0, "\x1b[1;31;40m"},
      {15, 1, "\x1b[1;37;44m"}, {0, 7, "\x1b[0;30;47m"}, {2, 9, "\x1b[0;32;19m"},  // backgrounds 8-15 are not mapped
      {8, 0, "\x1b[1;30;40m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnsiColorSequence(c.fg, c.bg), c.expected) << c.fg << " on " << c.bg;
  // PC and ANSI order swap red with blue and yellow with cyan; numbers outside 0 to 7 come back
  // unchanged.
  const int digits[] = {30, 34, 32, 36, 31, 35, 33, 37};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(AnsiColorNumber(n), digits[n]) << n;
  EXPECT_EQ(AnsiColorNumber(12), 12);
  EXPECT_EQ(AnsiColorNumber(-1), -1);
}

}  // namespace
}  // namespace kesl::link
