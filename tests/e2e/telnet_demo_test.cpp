// The remote demo as a caller meets it: the demo's telnet board
// (build/bin/telnet_board, what scripts/demo.sh --telnet runs) listening on
// 127.0.0.1, and Debian's telnet in tmux as the caller's terminal, first in
// character mode, then switched to line mode. The door detects the pane's
// UTF-8 terminal, so the boxes come out as box characters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tmux_session.h"

extern char** environ;

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::TmuxSession;

const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path();

int RunScript(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The listener, with the port it took read from its first line.
class TelnetBoard {
 public:
  explicit TelnetBoard(const fs::path& board) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argv = {std::string(KESL_BIN_DIR) + "/telnet_board", "0", board.string(),
                                     std::string(KESL_BIN_DIR) + "/kesl"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    unsetenv("KESL_HOST");
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    const std::string prefix = "Listening on 127.0.0.1:";
    while (output_.find('\n') == std::string::npos && Read(10000)) {
    }
    if (output_.rfind(prefix, 0) == 0) port_ = std::atoi(output_.c_str() + prefix.size());
  }
  ~TelnetBoard() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  int port() const { return port_; }
  // Waits until the listener has printed `text`.
  bool Printed(const std::string& text, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !Read(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  const std::string& output() const { return output_; }

 private:
  bool Read(int timeoutMs) {
    pollfd wait{out_, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0) return false;
    char buffer[512];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string output_;
};

// The pane's row that holds `text`, or "".
std::string RowWith(const std::string& screen, const std::string& text) {
  size_t at = screen.find(text);
  if (at == std::string::npos) return "";
  size_t begin = screen.rfind('\n', at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  return screen.substr(begin, screen.find('\n', at) - begin);
}

TEST(TelnetDemo, DebianTelnetCallsInCharacterAndLineModeWithEveryKeyCountedOnce) {
  ScratchDir scratch;
  const fs::path board = scratch.path() / "demo";
  ASSERT_EQ(RunScript({(kRepo / "scripts/demo.sh").string(), "--prepare", board.string()}), 0);
  TelnetBoard listener(board / "board");
  ASSERT_GT(listener.port(), 0) << listener.output();
  TmuxSession caller({"telnet", "127.0.0.1", std::to_string(listener.port())}, scratch.str(),
                     {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  auto see = [&](const std::string& text) {
    return caller.WaitFor(text, 20000) ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "waiting for " << text << "\n"
                                                                       << caller.Capture();
  };

  // Character mode: the door asked for it (WILL ECHO, WILL SGA).
  ASSERT_TRUE(see("Number of a disc"));
  EXPECT_TRUE(see("╔═════")) << "the boxes as a UTF-8 terminal shows them";
  ASSERT_TRUE(listener.Printed("Node 1: a caller", 5000)) << listener.output();
  caller.SendKeys({"1", "Enter"});
  ASSERT_TRUE(see("MAIN MENU"));
  ASSERT_TRUE(see("Your choice:"));
  caller.SendKeys({"C"});
  ASSERT_TRUE(see("Your choice: C"));
  EXPECT_EQ(RowWith(caller.Capture(), "Your choice:").find("CC"), std::string::npos) << "the key shown twice";
  caller.SendKeys({"Enter"});
  ASSERT_TRUE(see("Directory number"));

  // Line mode: telnet edits and echoes the line itself and sends it with an LF.
  caller.SendKeys({"C-]"});
  ASSERT_TRUE(see("telnet>"));
  caller.SendKeys({"mode line", "Enter"});
  caller.SendKeys({"M", "Enter"});
  ASSERT_TRUE(see("Your choice:"));
  caller.SendKeys({"U", "Enter"});
  ASSERT_TRUE(see("Your statistics for this call"));
  // The Enter that sent "U" is not taken again: the statistics wait for one of their own.
  ASSERT_TRUE(see("takes you back to the main menu"));
  EXPECT_FALSE(caller.WaitFor("Your choice:", 1500)) << caller.Capture();
  caller.SendKeys({"Enter"});
  ASSERT_TRUE(see("Your choice:"));
  caller.SendKeys({"R", "Enter"});
  ASSERT_TRUE(caller.WaitForEnd(30000)) << caller.Capture();
  EXPECT_TRUE(see("Connection closed by foreign host"));
  ASSERT_TRUE(listener.Printed("Node 1: the call has ended", 10000)) << listener.output();

  const std::string log = ScratchDir::Read(board / "board/KESL/DOORS01.LOG");
  EXPECT_NE(log.find("Log-In: DEMO CALLER"), std::string::npos) << log;
  EXPECT_NE(log.find("Log-Off"), std::string::npos) << log;
  EXPECT_EQ(ScratchDir::Read(board / "board/NODE1/door32.sys"),
            "2\n6\n115200\nKESL telnet demo board\n1\nDEMO CALLER\nDemo\n20\n60\n1\n1\n");
}

}  // namespace
}  // namespace kesl
