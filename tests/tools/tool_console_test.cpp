// The small tools' plain screen.
#include "tools/tool_console.h"

#include <gtest/gtest.h>

namespace kesl::tools {
namespace {

TEST(ToolScreen, PrintsAsLocateAndPrintDidAndShowsTheUsedRows) {
  host::ScreenModel screen;
  EXPECT_EQ(UsedRows(screen), "");
  PrintAt(screen, 2, 5, "Banner");
  PrintLine(screen, "next row");
  PrintLine(screen, "");
  PrintLine(screen, std::string(80, 'w'));  // a full row takes one row
  PrintLine(screen, "after");
  PrintAt(screen, 9, 1, "<1> lines processed.");
  PrintAt(screen, 9, 1, "<2> lines");
  EXPECT_EQ(UsedRows(screen), "\n    Banner\nnext row\n\n" + std::string(80, 'w') +
                                  "\nafter\n\n\n<2> lines processed.\n");
  EXPECT_EQ(screen.cursorRow(), 10);
}

}  // namespace
}  // namespace kesl::tools
