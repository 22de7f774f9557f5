/*
 * Pins how the fixed-width text helpers behave at their edges: empty text, width 0, an exact fit
 * and text that is too long. Columns and TrimmedColumns run over one shared table, since they read
 * the same range and differ only in the trailing blanks.
 */
#include "text/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace kesl::text {
namespace {

TEST(TextFields, PadOrCutGivesExactlyTheWidth) {
  EXPECT_EQ(PadOrCut("AB", 5), "AB   ");
  EXPECT_EQ(PadOrCut("ABCDEFG", 5), "ABCDE");
  EXPECT_EQ(PadOrCut("ABCDE", 5), "ABCDE");
  EXPECT_EQ(PadOrCut("", 3), "   ");
  EXPECT_EQ(PadOrCut("AB", 0), "");
}

TEST(TextFields, PadLeftAlignsRightAndNeverCuts) {
  EXPECT_EQ(PadLeft("42", 5), "   42");
  EXPECT_EQ(PadLeft("12345", 5), "12345");
  // Text wider than the field comes back whole, where PadOrCut would drop its end.
  EXPECT_EQ(PadLeft("123456", 5), "123456");
  EXPECT_EQ(PadLeft("", 2), "  ");
}

TEST(TextFields, Cut) {
  EXPECT_EQ(Cut("ABCDEF", 3), "ABC");
  EXPECT_EQ(Cut("AB", 3), "AB");
  EXPECT_EQ(Cut("AB", 0), "");
}

// The sample line has 16 characters, so 6 columns from 14 hold "234" and three blanks of padding.
TEST(TextFields, ColumnsCountFromOneAndPadOrTrimWhereTheLineEnds) {
  struct Case {
    std::string_view line;
    size_t from, width;
    std::string columns, trimmed;
  } cases[] = {
      {"FILE.ZIP    1234", 1, 12, "FILE.ZIP    ", "FILE.ZIP"},
      {"FILE.ZIP    1234", 13, 4, "1234", "1234"},
      {"FILE.ZIP    1234", 14, 6, "234   ", "234"},  // the line ends inside the columns
      {"FILE.ZIP    1234", 16, 1, "4", "4"},        // the last column
      {"FILE.ZIP    1234", 17, 3, "   ", ""},       // the line ends just before them
      {"AB", 40, 2, "  ", ""},                      // far past the end
      {" A  B ", 1, 6, " A  B ", " A  B"},          // leading blanks stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Columns(c.line, c.from, c.width), c.columns) << c.line << " " << c.from;
    EXPECT_EQ(TrimmedColumns(c.line, c.from, c.width), c.trimmed) << c.line << " " << c.from;
  }
}

TEST(TextFields, TrimRemovesSpacesOnly) {
  EXPECT_EQ(TrimRight("  A B  "), "  A B");
  EXPECT_EQ(TrimBoth("  A B  "), "A B");
  EXPECT_EQ(TrimRight("    "), "");
  EXPECT_EQ(TrimBoth("    "), "");
  EXPECT_EQ(TrimBoth(""), "");
  // Tabs and carriage returns are kept, even at the ends.
  EXPECT_EQ(TrimBoth("\tA\t"), "\tA\t");
  EXPECT_EQ(TrimRight("A\r"), "A\r");
}

}  // namespace
}  // namespace kesl::text
