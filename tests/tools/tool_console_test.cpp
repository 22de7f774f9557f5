// The small tools' command tail and their plain screen.
#include "tools/tool_console.h"

#include <gtest/gtest.h>

#include "tools/command_tail.h"

namespace kesl::tools {
namespace {

TEST(CommandTail, ArgumentsJoinedAndSplitAtTheFirstBlank) {
  struct Case {
    std::vector<const char*> argv;
    std::string tail, first, rest;
    bool split;
  } cases[] = {
      {{"raventol"}, "", "", "", false},
      {{"raventol", "GAME.ZIP"}, "GAME.ZIP", "GAME.ZIP", "", false},
      {{"raventol", "GAME.ZIP", "VELMO.TXT"}, "GAME.ZIP VELMO.TXT", "GAME.ZIP", "VELMO.TXT", true},
      {{"raventol", "GAME.ZIP  VELMO.TXT"}, "GAME.ZIP  VELMO.TXT", "GAME.ZIP", " VELMO.TXT", true},
      {{"raventol", "A", "B", "C"}, "A B C", "A", "B C", true},
      {{"raventol", "A", ""}, "A ", "A", "", true},
  };
  for (const Case& c : cases) {
    std::string tail = CommandTail(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(tail, c.tail);
    TailSplit split = SplitAtFirstBlank(tail);
    EXPECT_EQ(split.first, c.first) << tail;
    EXPECT_EQ(split.rest, c.rest) << tail;
    EXPECT_EQ(split.split, c.split) << tail;
  }
}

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
