// A whole door run over a pty, as a board starts it: the link configuration,
// a DOOR.SYS whose COM port the host map puts on a pty, the caller's side
// read by a real terminal emulator; the caller picks a disc and leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "support/caller_pty.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/vterm_screen.h"

extern char** environ;

namespace kesl {
namespace {

using testing::ScratchDir;
using testing::TmuxSession;

std::vector<std::string> SplitLines(const std::string& text) { return testing::SplitCrLf(text); }

// A board's node directory, with the caller line on a pty whose master the test holds.
class DoorOnPty : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteTestBoard(dir_, {.comPort = caller_.slavePath()}); }
  // The caller picks CD 1 and leaves from the main menu.
  void AnswerThePrompt() {
    ASSERT_TRUE(caller_.Pump(10000, testing::kCdListPrompt)) << caller_.screen().Text();
    caller_.Pump(200);
    ASSERT_TRUE(caller_.Type("1\r"));
    ASSERT_TRUE(caller_.Pump(10000, testing::kMainMenuTitle)) << caller_.screen().Text();
    caller_.Pump(200);
    ASSERT_TRUE(caller_.Type("R\r"));
  }

  ScratchDir dir_;
  testing::CallerPty caller_;
};

TEST_F(DoorOnPty, GoodbyeInColorsAndTheDropFileWrittenBack) {
  std::string door = std::string(KESL_BIN_DIR) + "/kesl";
  std::vector<std::string> args = {door, "doorconf.cfg"};  // as typed: the door upper-cases its tail
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_.path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
  testing::CurrentDir inside(dir_.path() / "KESL");
  unsetenv("KESL_HOST");
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, door.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  AnswerThePrompt();  // the caller leaves
  EXPECT_TRUE(caller_.Pump(10000, "Please wait")) << caller_.screen().Text();
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) caller_.Pump(50);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ScratchDir::Read(dir_.path() / "stderr.txt"), "");

  auto [row, col] = caller_.screen().Find("Closing Door . . . Click!");
  ASSERT_NE(row, 0) << caller_.screen().Text();
  EXPECT_EQ(caller_.screen().Foreground(row, col), 10);       // "Closing Door" light green
  EXPECT_EQ(caller_.screen().Foreground(row, col + 13), 13);  // the dots light magenta
  EXPECT_EQ(caller_.screen().Foreground(row, col + 19), 12);  // "Click!" light red
  auto [row2, col2] = caller_.screen().Find("Returning you to The Test Board . . . Please wait . . .");
  ASSERT_EQ(row2, row + 1) << caller_.screen().Text();
  EXPECT_EQ(caller_.screen().Foreground(row2, col2), 14);
  EXPECT_EQ(caller_.screen().Foreground(row2, col2 + 32), 13);
  EXPECT_EQ(caller_.screen().Foreground(row2, col2 + 38), 15);

  // Written back as the board wrote it but for the time left.
  std::vector<std::string> written = SplitLines(ScratchDir::Read(dir_.path() / "NODE1/DOOR.SYS"));
  std::vector<std::string> board = testing::DoorSysLines({});
  ASSERT_EQ(written.size(), board.size());
  for (size_t i = 0; i < board.size(); ++i) {
    if (i == 17 || i == 18) continue;
    EXPECT_EQ(written[i], board[i]) << "line " << i + 1;
  }
  // Minutes left: the call took seconds, so 60 (or 59 when a minute began meanwhile).
  EXPECT_TRUE((written[17] == "3600" && written[18] == "60") || (written[17] == " 3540 " && written[18] == " 59 "))
      << written[17] << "/" << written[18];
}

TEST_F(DoorOnPty, CallerHangingUpMidGoodbyeEndsCleanly) {
  std::string door = std::string(KESL_BIN_DIR) + "/kesl";
  unsetenv("KESL_HOST");
  TmuxSession console({door, "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
  AnswerThePrompt();
  ASSERT_TRUE(caller_.Pump(10000, "Closing Door")) << caller_.screen().Text();
  caller_.HangUp();
  EXPECT_TRUE(console.WaitFor("Carrier Dropped...", 20000)) << console.Capture();
  EXPECT_TRUE(console.WaitFor("Please wait", 20000)) << console.Capture();  // the goodbye, locally only
  // The door has ended; its last screen stays on the sysop's terminal (the
  // lines below it push its top rows into the history, as a shell prompt would).
  EXPECT_TRUE(console.WaitForEnd(30000)) << console.Capture();
  std::string last = console.CaptureWithHistory();
  size_t dropped = last.find("Carrier Dropped...");
  EXPECT_NE(dropped, std::string::npos) << last;
  EXPECT_NE(last.find("Closing Door . . . Click!", dropped), std::string::npos) << last;

  // The door has ended: the drop file is back in place, whole.
  std::vector<std::string> written = SplitLines(ScratchDir::Read(dir_.path() / "NODE1/DOOR.SYS"));
  ASSERT_EQ(written.size(), 31u);
  EXPECT_EQ(written[1], "14400");
  EXPECT_EQ(written[14], "110");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "NODE1/DOOR.KS$"));
}

}  // namespace
}  // namespace kesl
