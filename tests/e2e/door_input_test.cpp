// The door at its prompt, as the board runs it: the caller line on a pty read
// by a real terminal emulator (libvterm), the local console in tmux (keys
// with send-keys, the screen with capture-pane), and minutes made to pass
// with faketime: the status rows, the sysop's keys, the chat, the shell, the
// keyboard time-out and the time warnings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "support/caller_pty.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/vterm_screen.h"

namespace kesl {
namespace {

using testing::ScratchDir;
using testing::TmuxSession;
using testing::VtermScreen;
using Steady = std::chrono::steady_clock;

// The first prompt of a call: the CD list, as the caller's screen shows its label.
constexpr const char* kPrompt = testing::kCdListPrompt;

// A row as the layout places its fields, trailing blanks dropped as capture-pane drops them.
struct Row {
  std::string text = std::string(80, ' ');
  Row& Put(int col, const std::string& field) {
    text.replace(col - 1, field.size(), field);
    return *this;
  }
  std::string Trimmed() const { return text.substr(0, text.find_last_not_of(' ') + 1); }
};

class DoorAtPrompt : public ::testing::Test {
 protected:
  // The board's node directory; the caller line on a pty whose master the test holds.
  void Prepare(int minutes) {
    testing::WriteTestBoard(dir_, {.comPort = pty_.slavePath(), .minutes = minutes});
  }
  // Starts the door on the tmux console, under faketime when a time setting is given.
  void Start(const std::string& faketime = "", std::vector<std::string> environment = {}) {
    std::vector<std::string> command;
    if (!faketime.empty()) {
      command = {"faketime", "-f", faketime};
      for (const std::string& entry : testing::FaketimeEnvironment()) environment.push_back(entry);
    }
    command.push_back(std::string(KESL_BIN_DIR) + "/kesl");
    command.push_back("DOORCONF.CFG");
    unsetenv("KESL_HOST");
    console_ = std::make_unique<TmuxSession>(command, (dir_.path() / "KESL").string(), environment);
  }
  void TearDown() override {
    console_.reset();
  }

  bool Pump(int timeoutMs, const std::string& until = "") { return pty_.Pump(timeoutMs, until); }
  bool PumpUntil(int timeoutMs, const std::function<bool()>& done) { return pty_.PumpUntil(timeoutMs, done); }
  void CallerTypes(const std::string& bytes) { ASSERT_TRUE(pty_.Type(bytes)); }
  // From the CD prompt back to the board: CD 1, then R at the main menu.
  void CallerLeaves() {
    CallerTypes("1\r");
    ASSERT_TRUE(Pump(10000, testing::kMainMenuTitle)) << caller_.Text();
    Pump(200);
    CallerTypes("R\r");
  }

  // Row n (1-based) of the console pane; with escapes, its colors too.
  std::string PaneRow(int n, bool withEscapes = false) const {
    std::istringstream lines(console_->Capture(withEscapes));
    std::string line;
    for (int i = 0; i < n && std::getline(lines, line); ++i) {
    }
    return line;
  }
  // Waits until the pane's row n is `text` (trailing blanks dropped).
  bool WaitRow(int n, const std::string& text, int timeoutMs = 3000) const {
    auto end = Steady::now() + std::chrono::milliseconds(timeoutMs);
    while (Steady::now() < end) {
      if (PaneRow(n) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The first row of the caller's screen at or below `from` that starts with text; 0 when none.
  int CallerRow(const std::string& text, int from = 1) const {
    for (int row = from; row <= 25; ++row)
      if (caller_.RowText(row).rfind(text, 0) == 0) return row;
    return 0;
  }

  ScratchDir dir_;
  testing::CallerPty pty_;
  const VtermScreen& caller_ = pty_.screen();
  const std::string& sent_ = pty_.received();
  std::unique_ptr<TmuxSession> console_;
};

TEST_F(DoorAtPrompt, StatusRowsAsLaidOutAndTheSysopsKeysChangeThemAtOnce) {
  Prepare(60);
  Start("@2026-03-01 12:00:30");  // the clock runs on from there
  ASSERT_TRUE(Pump(10000, kPrompt)) << caller_.Text();
  auto row24 = [](const std::string& flags) {
    return Row().Put(3, " (14400) JOHN DOE").Put(40, flags).Put(46, "(GR)").Put(62, "Timeleft :  60").Trimmed();
  };
  auto row25 = [](const std::string& flag) {
    return Row().Put(1, "  KESL Door Kit  ").Put(32, "KESL-Rom Door v1.2b").Put(68, "12:00").Put(73, flag)
        .Put(74, "12:00").Trimmed();
  };
  ASSERT_TRUE(WaitRow(24, row24("(BA)"))) << console_->Capture();
  EXPECT_EQ(PaneRow(25), row25(" "));
  EXPECT_NE(PaneRow(24, true).find("\x1b[30m\x1b[47m"), std::string::npos);  // black on grey

  struct Toggle {
    const char* key;
    const char* flags;
  } toggles[] = {{"F3", "(PBA)"}, {"F4", "(PA)"}, {"F7", "(P)"}, {"F3", "()"}, {"F4", "(B)"}};
  for (const Toggle& t : toggles) {
    auto sent = Steady::now();
    console_->SendKeys({t.key});
    EXPECT_TRUE(WaitRow(24, row24(t.flags), 5000)) << t.key << "\n" << console_->Capture();
    // At once, not at the next minute's redraw.
    EXPECT_LT(std::chrono::duration<double>(Steady::now() - sent).count(), 5.0) << t.key;
  }
  console_->SendKeys({"M-x"});  // Alt-X
  ASSERT_TRUE(WaitRow(25, row25("X"))) << console_->Capture();
  std::string colors = PaneRow(25, true);
  size_t x = colors.rfind('X');
  ASSERT_NE(x, std::string::npos);
  EXPECT_NE(colors.substr(0, x).rfind("\x1b[5m"), std::string::npos) << colors;  // blinking
  console_->SendKeys({"M-n"});  // Alt-N
  EXPECT_TRUE(WaitRow(25, row25("N"))) << console_->Capture();
  console_->SendKeys({"M-n"});
  EXPECT_TRUE(WaitRow(25, row25(" "))) << console_->Capture();

  // None of it went to the caller, who is still at the prompt.
  EXPECT_EQ(caller_.Find("Closing Door").first, 0);
  CallerLeaves();
  EXPECT_TRUE(Pump(10000, "Please wait")) << caller_.Text();
}

TEST_F(DoorAtPrompt, ChatAtTheSingleKeyPromptEndedWithEscGivesThePromptBack) {
  Prepare(60);
  Start();
  ASSERT_TRUE(Pump(10000, kPrompt)) << caller_.Text();
  // A help text ends at a single-key prompt.
  CallerTypes("1\r");
  ASSERT_TRUE(Pump(10000, testing::kMainMenuTitle)) << caller_.Text();
  Pump(200);
  CallerTypes("H\r");
  ASSERT_TRUE(Pump(10000, "HELP on wich Topic")) << caller_.Text();
  Pump(200);
  CallerTypes("S\r");
  const std::string pressKey = "Press [ANY KEY] to continue:";
  ASSERT_TRUE(Pump(10000, pressKey)) << caller_.Text();
  ASSERT_TRUE(console_->WaitFor("Timeleft", 5000));
  console_->SendKeys({"F10"});
  ASSERT_TRUE(Pump(5000, "Hello, JOHN DOE. This is Sam Sysop.")) << caller_.Text();
  EXPECT_NE(caller_.Find("Sysop started chat at ").first, 0);
  auto [greetingRow, greetingCol] = caller_.Find("Hello, JOHN DOE.");
  EXPECT_EQ(caller_.Foreground(greetingRow, greetingCol), 10);

  CallerTypes("hello sysop");
  ASSERT_TRUE(Pump(5000, "hello sysop")) << caller_.Text();
  auto [callerRow, callerCol] = caller_.Find("hello sysop");
  EXPECT_EQ(caller_.Foreground(callerRow, callerCol), 11);  // the caller's characters
  console_->SendKeys({"-l", " hi caller"});
  ASSERT_TRUE(Pump(5000, "hi caller")) << caller_.Text();
  auto [sysopRow, sysopCol] = caller_.Find("hi caller");
  EXPECT_EQ(caller_.Foreground(sysopRow, sysopCol), 10);  // the sysop's
  EXPECT_TRUE(console_->WaitFor("hello sysop hi caller", 3000)) << console_->Capture();

  // A line of 100 characters without a blank: the chat goes on.
  CallerTypes("\r" + std::string(100, 'x') + " still here");
  ASSERT_TRUE(Pump(5000, "still here")) << caller_.Text();
  EXPECT_NE(caller_.Find(std::string(78, 'x')).first, 0) << caller_.Text();

  console_->SendKeys({"Escape"});
  ASSERT_TRUE(Pump(5000, "Sysop ended chat at ")) << caller_.Text();
  EXPECT_TRUE(console_->WaitFor("Sysop ended chat at", 3000));

  // Still a single-key prompt: one key, without Enter, answers it.
  CallerTypes("y");
  ASSERT_TRUE(Pump(10000, testing::kMainMenuTitle)) << caller_.Text();
  Pump(200);
  CallerTypes("R\r");
  EXPECT_TRUE(Pump(10000, "Closing Door")) << caller_.Text();
}

TEST_F(DoorAtPrompt, SysopShellOnTheConsoleAndBack) {
  Prepare(60);
  Start("", {"SHELL=/bin/sh"});
  ASSERT_TRUE(Pump(10000, kPrompt)) << caller_.Text();
  ASSERT_TRUE(console_->WaitFor("Timeleft", 5000));
  console_->SendKeys({"F5"});
  ASSERT_TRUE(Pump(5000, "Sysop has exited to DOS, please wait...")) << caller_.Text();
  console_->SendKeys({"-l", "ls LX*; echo shell-$((6 * 7))"});
  console_->SendKeys({"Enter"});
  ASSERT_TRUE(console_->WaitFor("shell-42", 5000)) << console_->Capture();  // the shell's own output
  console_->SendKeys({"-l", "exit"});
  console_->SendKeys({"Enter"});
  ASSERT_TRUE(Pump(5000, "Thank you for waiting!")) << caller_.Text();
  EXPECT_TRUE(console_->WaitFor("Thank you for waiting!", 3000)) << console_->Capture();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "KESL/LXSCREEN.SAV"));
  // The shell saw the screen file; the door's screen is back, status rows included.
  EXPECT_NE(console_->CaptureWithHistory().find("LXSCREEN.SAV"), std::string::npos);
  EXPECT_TRUE(console_->WaitFor("Timeleft :  ", 3000)) << console_->Capture();
  CallerLeaves();
  EXPECT_TRUE(Pump(10000, "Please wait")) << caller_.Text();
}

TEST_F(DoorAtPrompt, KeyboardTimeOutUnderFaketime) {
  Prepare(60);
  Start("+0 x60");  // 300 seconds are 5 here
  ASSERT_TRUE(Pump(10000, kPrompt)) << caller_.Text();
  auto prompt = Steady::now();
  CallerTypes("\b");  // a backspace does not restart the time-out
  EXPECT_FALSE(Pump(3000, "keyboard time")) << caller_.Text();  // 180 seconds: still waiting
  ASSERT_TRUE(Pump(8000, "Sorry, but your keyboard time has expired!")) << caller_.Text();
  double waited = std::chrono::duration<double>(Steady::now() - prompt).count();
  EXPECT_GT(waited, 3.5);  // 300 s, at 60 s a second
  EXPECT_LT(waited, 8.0);
  auto [row, col] = caller_.Find("Sorry, but your keyboard time has expired!");
  EXPECT_EQ(caller_.Foreground(row, col), 12);
  EXPECT_TRUE(Pump(10000, "Please wait")) << caller_.Text();
  EXPECT_NE(sent_.find("expired!\a"), std::string::npos);  // with the bell
  ASSERT_TRUE(PumpUntil(10000, [&] { return console_->ProgramEnded(); }))
      << console_->Capture();  // the door has ended (the caller's side read meanwhile)
  EXPECT_NE(console_->CaptureWithHistory().find("Sorry, but your keyboard time has expired!"), std::string::npos)
      << console_->CaptureWithHistory();
}

TEST_F(DoorAtPrompt, TimeWarningsUnderFaketime) {
  Prepare(5);  // five minutes: the end comes before the keyboard time-out
  // The door wakes once a minute for the warnings; at x12 a minute is five
  // real seconds, so a loaded machine waking it late still finds each minute.
  Start("@2026-03-01 12:00:30 x12");
  ASSERT_TRUE(Pump(10000, kPrompt)) << caller_.Text();
  ASSERT_TRUE(Pump(45000, "Sorry, but your time is up!")) << caller_.Text();
  EXPECT_TRUE(Pump(10000, "Please wait")) << caller_.Text();
  std::vector<std::string> inOrder = {kPrompt, "You have 5 minutes remaining.", "You have 3 minutes remaining.",
                                      "You have 1 minute remaining.", "Sorry, but your time is up!", "Closing Door"};
  size_t at = 0;
  for (const std::string& text : inOrder) {
    size_t found = sent_.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " after position " << at << " in\n" << sent_;
    at = found + text.size();
  }
  for (const char* warning : {"5 minutes", "3 minutes", "1 minute", "time is up"}) {
    std::string text = sent_;
    size_t first = text.find(warning);
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << warning << " twice";
  }
  auto [row, col] = caller_.Find("You have 1 minute remaining.");
  EXPECT_EQ(caller_.Foreground(row, col), 12);
  EXPECT_TRUE(console_->WaitFor("Timeleft :  0", 3000)) << console_->Capture();
}

}  // namespace
}  // namespace kesl
