// The command tail of every program, and its split at the first blank.
#include "host/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kesl::host {
namespace {

// The program name stays out of the tail. The arguments after it are joined with one blank each,
// and the first blank belongs to neither half. So two blanks in a row leave " VELMO.TXT" as the
// rest, and an empty last argument gives the tail "A ", whose rest is empty although split is
// true.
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

}  // namespace
}  // namespace kesl::host
