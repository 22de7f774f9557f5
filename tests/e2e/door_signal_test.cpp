// A call ended by a signal, as a board shutting its nodes down or a sysop
// ends it: the door ends the call as on a lost carrier, the drop file goes
// back to the board, the error log says why, nothing of the call stays
// behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/caller_pty.h"
#include "support/door_process.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// The test board's caller without graphics (the door switches them on for
// itself) and with seconds left that are no whole minute.
std::vector<std::string> BoardDoorSys(const std::string& port) {
  std::vector<std::string> lines = testing::DoorSysLines({});
  lines[0] = port;
  lines[17] = "3599";
  lines[19] = "NG";
  return lines;
}

class DoorSignal : public ::testing::Test {
 protected:
  void Board(const testing::CallerPty& caller) {
    testing::WriteTestBoard(dir_, {.comPort = caller.slavePath()});
    dir_.Write("NODE1/DOOR.SYS", testing::CrLfLines(BoardDoorSys(port_)));
  }
  std::string File(const std::string& relative) const {
    fs::path path = dir_.path() / relative;
    return fs::exists(path) ? ScratchDir::Read(path) : "";
  }
  // The drop file as the board wrote it, but for the time left (lines 18
  // and 19): the call took seconds, so 60 or 59 minutes are left.
  void ExpectDropFileBack() const {
    std::vector<std::string> board = BoardDoorSys(port_);
    std::vector<std::string> back = testing::SplitCrLf(File("NODE1/DOOR.SYS"));
    ASSERT_EQ(back.size(), board.size()) << File("NODE1/DOOR.SYS");
    for (size_t i = 0; i < board.size(); ++i) {
      if (i == 17 || i == 18) continue;
      EXPECT_EQ(back[i], board[i]) << "line " << i + 1;  // line 20: the board's "NG" again
    }
    EXPECT_TRUE(back[17] == " 3600 " || back[17] == " 3540 ") << back[17];
    EXPECT_FALSE(fs::exists(dir_.path() / "NODE1/DOOR.KS$"));
  }
  void ExpectEndLogged(const std::string& signal) const {
    EXPECT_NE(File("KESL/ERRORS01.LOG").find(" KESL v1.2b: Call Ended by " + signal + ".\r\n"), std::string::npos)
        << File("KESL/ERRORS01.LOG");
    EXPECT_EQ(File("KESL/DOORS01.LOG").find("Log-Off:"), std::string::npos);  // as on a lost carrier
  }
  bool InNode(const std::string& name) const { return fs::exists(dir_.path() / "KESL/NODE01" / name); }

  std::string port_ = "COM1:";
  ScratchDir dir_;
  testing::CallerPty caller_;
};

TEST_F(DoorSignal, SigtermOrSigintAtAPromptEndsTheCallAsALostCarrier) {
  for (int signal : {SIGTERM, SIGINT}) {
    const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
    SCOPED_TRACE(name);
    testing::CallerPty caller;
    Board(caller);
    fs::remove(dir_.path() / "KESL/ERRORS01.LOG");
    testing::DoorProcess door(dir_.path() / "KESL", {"DOORCONF.CFG"}, dir_.path() / "stderr.txt");
    ASSERT_TRUE(caller.Pump(15000, testing::kCdListPrompt)) << caller.screen().Text();
    ASSERT_TRUE(door.Signal(signal));
    EXPECT_EQ(door.WaitForExit(caller), 0);
    EXPECT_EQ(File("stderr.txt"), "");
    ExpectDropFileBack();
    ExpectEndLogged(name);
  }
}

TEST_F(DoorSignal, ASigtermWhileTheSenderRunsLeavesNoCopyAndNoTagsBehind) {
  Board(caller_);
  // The Zmodem sender stands in for one the board's shutdown reaches too:
  // the door gets its SIGTERM while it waits for the sender.
  fs::path dsz = dir_.Write("KESL/NODE01/DSZ", "#!/bin/sh\nkill -TERM $PPID\nexit 1\n");
  fs::permissions(dsz, fs::perms::owner_all);
  testing::DoorProcess door(dir_.path() / "KESL", {"DOORCONF.CFG"}, dir_.path() / "stderr.txt");
  const std::vector<std::pair<std::string, std::string>> walk = {
      {testing::kCdListPrompt, "1\r"},    {testing::kMainMenuTitle, "C\r"}, {testing::kDirectoriesTitle, "1\r"},
      {"GAME0001.ZIP A", "T\r"},          {"to TAG desired Archive", "A\r"}, {"GAME0001.ZIP <", "D\r"},
  };
  for (const auto& [see, type] : walk) {
    ASSERT_TRUE(caller_.Pump(15000, see)) << see << "\n" << caller_.screen().Text();
    caller_.Pump(150);
    ASSERT_TRUE(caller_.Type(type));
  }
  EXPECT_EQ(door.WaitForExit(caller_), 0) << caller_.screen().Text();
  EXPECT_FALSE(InNode(testing::ArchiveName(1)));  // the copy made for the sender
  EXPECT_FALSE(InNode("TAGED.LST"));
  EXPECT_FALSE(InNode("TAGED.NUM"));
  EXPECT_EQ(File("KESL/DOORS01.LOG").find("DownLoad:"), std::string::npos) << File("KESL/DOORS01.LOG");
  ExpectDropFileBack();
  ExpectEndLogged("SIGTERM");
}

TEST_F(DoorSignal, SighupOnALocalCallWhoseTerminalIsGoneEndsItInOrder) {
  port_ = "COM0:";  // a local call: the door's screen is its only terminal
  Board(caller_);
  unsetenv("KESL_HOST");
  testing::TmuxSession console({std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"},
                               (dir_.path() / "KESL").string());
  ASSERT_TRUE(console.WaitFor(testing::kCdListPrompt, 15000)) << console.Capture();
  console.CloseTerminal();
  ASSERT_TRUE(console.WaitForEnd(30000));
  ExpectDropFileBack();
  ExpectEndLogged("SIGHUP");
}

}  // namespace
}  // namespace kesl
