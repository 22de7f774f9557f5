// A whole door run over a pty, as a board starts it: the link configuration,
// a DOOR.SYS whose COM port the host map puts on a pty, the caller's side
// read by a real terminal emulator. Until the main menu exists the door asks
// for one key after start-up and then goes to its exit.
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
#include "support/tmux_session.h"
#include "support/vterm_screen.h"

extern char** environ;

namespace kesl {
namespace {

using testing::ScratchDir;
using testing::TmuxSession;

std::vector<std::string> DoorSysLines() {
  return {"COM1:", "14400", "8", "3", "N", "Y", "N", "Y", "Y", "JOHN DOE", "SPRINGFIELD, IL", "555-123-4567",
          "555-765-4321", "SECRET", "110", "42", "03-01-2026", "3600", "60", "GR", "24", "N", "ABC", "7",
          "12-31-2027", "1234", "Z", "5", "9", "512", "2048"};
}

std::string Join(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A board's node directory, with the caller line on a pty whose master the test holds.
class DoorOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("KESLHOST.CFG", "C: .\nCOM1: " + caller_.slavePath() + "  ; the caller's line\n");
    dir_.Write("DOORCONF.CFG", "C:\\NODE1\\DOOR.SYS\r\nThe Test Board\r\nSam\r\nSysop\r\n");
    dir_.Write("NODE1/DOOR.SYS", Join(DoorSysLines(), "\r\n"));
  }
  // The caller answers the door's key prompt.
  void AnswerThePrompt() {
    ASSERT_TRUE(caller_.Pump(10000, "Press any key")) << caller_.screen().Text();
    ASSERT_TRUE(caller_.Type("x"));
  }

  ScratchDir dir_;
  testing::CallerPty caller_;
};

TEST_F(DoorOnPty, GoodbyeInColoursAndTheDropFileWrittenBack) {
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
  testing::CurrentDir inside(dir_.path());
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

  std::vector<std::string> written = SplitLines(ScratchDir::Read(dir_.path() / "NODE1/DOOR.SYS"));
  ASSERT_EQ(written.size(), 31u);
  EXPECT_EQ(written[0], "COM1:");
  EXPECT_EQ(written[1], " 14400 ");
  EXPECT_EQ(written[9], "JOHN DOE");
  EXPECT_EQ(written[10], "SPRINGFIELD, IL         ");  // 24 wide
  EXPECT_EQ(written[14], " 110 ");
  // Minutes left: the call took seconds, so 60 (or 59 when a minute began meanwhile).
  EXPECT_TRUE(written[18] == " 60 " || written[18] == " 59 ") << written[18];
  EXPECT_EQ(written[19], "GR");
}

TEST_F(DoorOnPty, CallerHangingUpMidGoodbyeEndsCleanly) {
  std::string door = std::string(KESL_BIN_DIR) + "/kesl";
  unsetenv("KESL_HOST");
  TmuxSession console({door, "DOORCONF.CFG"}, dir_.str());
  AnswerThePrompt();
  ASSERT_TRUE(caller_.Pump(10000, "Closing Door")) << caller_.screen().Text();
  caller_.HangUp();
  EXPECT_TRUE(console.WaitFor("Carrier Dropped...", 20000)) << console.Capture();
  EXPECT_TRUE(console.WaitFor("Please wait", 20000)) << console.Capture();  // the goodbye, locally only
  // The door has ended; its last screen stays on the sysop's terminal (the
  // lines below it push its top rows into the history, as a shell prompt would).
  EXPECT_TRUE(console.WaitFor("Pane is dead", 30000)) << console.Capture();
  std::string last = console.CaptureWithHistory();
  size_t dropped = last.find("Carrier Dropped...");
  EXPECT_NE(dropped, std::string::npos) << last;
  EXPECT_NE(last.find("Closing Door . . . Click!", dropped), std::string::npos) << last;

  std::vector<std::string> written;
  for (int i = 0; i < 100; ++i) {
    written = SplitLines(ScratchDir::Read(dir_.path() / "NODE1/DOOR.SYS"));
    if (written.size() == 31u && written[1] == " 14400 ") break;
    usleep(50000);
  }
  ASSERT_EQ(written.size(), 31u);
  EXPECT_EQ(written[1], " 14400 ");
  EXPECT_EQ(written[14], " 110 ");
}

}  // namespace
}  // namespace kesl
