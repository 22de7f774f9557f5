// A whole call whose caller stops reading in the middle of a long screen:
// the door, under a clock that runs sixty times as fast, waits the keyboard
// time-out for the line to take bytes again, then ends the call as on a
// lost carrier, with the line in its error log and the drop file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/caller_pty.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// A main menu far longer than any line and terminal hold between them: a
// caller who stops reading leaves most of it unsent.
std::string LongMainMenu() {
  std::vector<std::string> lines = {"@CLS@" + std::string(testing::kMainMenuTitle)};
  for (int k = 0; k < 16000; ++k) lines.push_back("A long menu line, number " + std::to_string(k) + ", for nobody.");
  return testing::CrLfLines(lines);
}

TEST(StalledCaller, ACallerWhoStopsReadingEndsTheCallAfterTheKeyboardTimeOut) {
  ScratchDir dir;
  testing::CallerPty caller;
  testing::WriteTestBoard(dir, {.comPort = caller.slavePath()});
  dir.Write("KESL/KESLMAIN.ANS", LongMainMenu());
  const std::vector<std::string> board = testing::SplitCrLf(ScratchDir::Read(dir.path() / "NODE1/DOOR.SYS"));
  unsetenv("KESL_HOST");
  testing::TmuxSession console({"faketime", "-f", "+0 x60", std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"},
                               (dir.path() / "KESL").string(), testing::FaketimeEnvironment());
  ASSERT_TRUE(caller.Pump(15000, testing::kCdListPrompt)) << caller.screen().Text() << console.Capture();
  caller.Pump(150);
  ASSERT_TRUE(caller.Type("1\r"));
  ASSERT_TRUE(caller.Pump(15000, "for nobody.")) << caller.screen().Text();
  // From here on the caller reads nothing: 300 s of the door's clock are 5 s.
  ASSERT_TRUE(console.WaitForEnd(90000)) << console.Capture();

  const std::string errors = ScratchDir::Read(dir.path() / "KESL/ERRORS01.LOG");
  EXPECT_NE(errors.find(" KESL v1.2b: User Stopped Reading.\r\n"), std::string::npos) << errors;
  const std::string calls = ScratchDir::Read(dir.path() / "KESL/DOORS01.LOG");
  EXPECT_EQ(calls.find("Log-Off:"), std::string::npos) << calls;  // as on a lost carrier
  EXPECT_TRUE(console.WaitForInHistory("Caller Stopped Reading...", 10000)) << console.CaptureWithHistory();
  EXPECT_TRUE(console.WaitForInHistory("Carrier Dropped...", 10000)) << console.CaptureWithHistory();
  // The drop file goes back: as the board wrote it, with the time left after the five minutes waited.
  const std::vector<std::string> back = testing::SplitCrLf(ScratchDir::Read(dir.path() / "NODE1/DOOR.SYS"));
  ASSERT_EQ(back.size(), board.size());
  for (size_t i = 0; i < board.size(); ++i) {
    if (i != 17 && i != 18) {
      EXPECT_EQ(back[i], board[i]) << "line " << i + 1;
    }
  }
  const int minutesLeft = std::stoi(back[18]);
  EXPECT_LE(minutesLeft, 55) << back[18];
  EXPECT_FALSE(fs::exists(dir.path() / "NODE1/DOOR.KS$"));
}

}  // namespace
}  // namespace kesl
