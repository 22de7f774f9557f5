// A caller's name is text, never color codes or macros: two whole calls,
// the first by a caller whose drop-file name is full of both, the second by
// a caller who looks at the last-callers list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/caller_pty.h"
#include "support/door_process.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace kesl {
namespace {

using testing::ScratchDir;

constexpr char kEvilName[] = "EVIL @WAIT@ @X1Fguy";

// One call of `name` on a new caller line: the caller picks CD 1, then
// types `keys` at the main menu, waits for `see`, looks (`look`) and leaves.
void Call(const ScratchDir& dir, const std::string& name, const std::string& keys, const std::string& see,
          testing::CallerPty& caller, const std::function<void()>& look = {}) {
  testing::WriteTestBoard(dir, {.comPort = caller.slavePath(), .callerName = name});
  testing::DoorProcess door(dir.path() / "KESL", {"DOORCONF.CFG"}, dir.path() / "stderr.txt");
  auto wait = [&](const std::string& text) {
    ASSERT_TRUE(caller.Pump(15000, text)) << "waiting for \"" << text << "\"\n" << caller.screen().Text();
    caller.Pump(150);
  };
  wait(testing::kCdListPrompt);
  ASSERT_TRUE(caller.Type("1\r"));
  wait(testing::kMainMenuTitle);
  if (!keys.empty()) {
    ASSERT_TRUE(caller.Type(keys));
    wait(see);
    if (look) look();
    ASSERT_TRUE(caller.Type("M\r"));
    wait(testing::kMainMenuTitle);
  }
  ASSERT_TRUE(caller.Type("R\r"));
  EXPECT_EQ(door.WaitForExit(caller), 0) << caller.screen().Text();
}

TEST(CallerText, AMacroLadenNameIsShownAsItIsAndTheNextCallersScreenStaysIntact) {
  ScratchDir dir;
  {
    testing::CallerPty evil;
    ASSERT_NO_FATAL_FAILURE(Call(dir, kEvilName, "", "", evil));
  }
  testing::CallerPty next;
  ASSERT_NO_FATAL_FAILURE(Call(dir, "JOHN DOE", "L\r", "JOHN DOE", next, [&] {
    // The name as it is, in the list's colors (white on blue), on the row
    // after it the next caller's own entry.
    auto [row, col] = next.screen().Find(kEvilName);
    ASSERT_NE(row, 0) << next.screen().Text();
    for (int c = col; c < col + static_cast<int>(std::string(kEvilName).size()); ++c) {
      EXPECT_EQ(next.screen().Foreground(row, c), 15) << c;
      EXPECT_EQ(next.screen().Background(row, c), 1) << c;
    }
    EXPECT_EQ(next.screen().Find("JOHN DOE").first, row + 1) << next.screen().Text();
  }));
  // No "Press [ANY KEY]" of a macro stopped the screen: M reached its own prompt.
  EXPECT_EQ(next.received().find("Press [ANY KEY]"), std::string::npos) << next.screen().Text();
}

}  // namespace
}  // namespace kesl
