// The request server on the sysop's console in tmux: the usage lines, the
// opening box, the menu bar run by keys and by real xterm mouse reports,
// the About box, the end screen, and the refusals of a small terminal and
// missing settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"

namespace kesl {
namespace {

using testing::TmuxSession;

const std::string kServer = std::string(KESL_BIN_DIR) + "/kesl_frs";

// An SGR 1006 press and release of the left button at a screen position.
std::vector<std::string> MouseClick(int row, int col) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return {"\x1b[<0;" + at + "M", "\x1b[<0;" + at + "m"};
}

class ServerScreen : public ::testing::Test {
 protected:
  ServerScreen() {
    dir_.Write("KESL.CFG", testing::CrLfLines({"1", "D:\\", "3", "C:\\KESL", "0", "unused", "C:\\KESL\\COMMENT.TXT",
                                               "500", "20", "unused", "DOORS.LOG", "ERRORS.LOG", "10"}));
  }
  void Start(std::vector<std::string> command = {kServer, "DOORCONF.CFG"}) {
    unsetenv("KESL_HOST");
    console_ = std::make_unique<TmuxSession>(command, dir_.str());
  }
  void See(const std::string& text, int timeoutMs = 10000) {
    ASSERT_TRUE(console_->WaitFor(text, timeoutMs)) << "waiting for \"" << text << "\"\n" << console_->Capture();
  }
  void Keys(const std::vector<std::string>& keys) { console_->SendKeys(keys); }
  // Waits until text is no longer on the pane.
  void Gone(const std::string& text) {
    for (int i = 0; i < 100 && console_->Capture().find(text) != std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(console_->Capture().find(text), std::string::npos) << console_->Capture();
  }
  // The end screen, and the program gone. The pane's own notice of the end
  // may push the first line into the history.
  void SeeTheEnd() {
    ASSERT_TRUE(console_->WaitForEnd(10000)) << console_->Capture();
    EXPECT_TRUE(console_->WaitForInHistory("KESL-Rom Off-Line File Server v1.0 has ended.\nRequests that are "
                                           "not served yet wait for the next run.",
                                           10000))
        << console_->CaptureWithHistory();
  }
  // Sends raw bytes to the program, as the terminal does for a mouse report.
  void Raw(const std::vector<std::string>& sequences) {
    for (const std::string& bytes : sequences) console_->SendKeys({"-l", bytes});
  }
  std::string Row(int row) const {
    std::string screen = console_->Capture();
    size_t start = 0;
    for (int r = 1; r < row && start != std::string::npos; ++r) start = screen.find('\n', start) + 1;
    size_t end = screen.find('\n', start);
    return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  // The opening box answered with Enter on a button reached by `tabs` Tabs.
  void PastTheOpeningBox(int tabs) {
    See("<press TAB> or <click MOUSE>");
    for (int i = 0; i < tabs; ++i) Keys({"Tab"});
    Keys({"Enter"});
    See("Process Request by User Name");  // the first menu dropped at once
  }

  testing::ScratchDir dir_;
  std::unique_ptr<TmuxSession> console_;
};

TEST_F(ServerScreen, AnEmptyCommandLineGivesTheUsage) {
  testing::ProgramOutput run = testing::RunProgram("kesl_frs", {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("KESL-Rom Off-Line File Server v1.0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n\nSyntax: KESL_FRS DOOR.CFG\n\n"), std::string::npos) << run.out;
}

// Where text stands on the pane: row and column (1-based), or {0, 0}.
std::pair<int, int> Find(const std::string& screen, const std::string& text) {
  int row = 1;
  size_t start = 0;
  for (;;) {
    size_t end = screen.find('\n', start);
    std::string line = screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = line.find(text);
    if (at != std::string::npos) {
      // Columns count characters: UTF-8 continuation bytes take no column.
      int col = 1;
      for (size_t i = 0; i < at; ++i) col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
      return {row, col};
    }
    if (end == std::string::npos) return {0, 0};
    start = end + 1;
    ++row;
  }
}

// The check mark (CP437 175, shown as »), before an item's text.
bool Checked(const std::string& screen, const std::string& item) {
  return screen.find("\u00bb" + item) != std::string::npos || screen.find("\u00bb " + item) != std::string::npos;
}

TEST_F(ServerScreen, ColorChosenInTheOpeningBoxAndTheCheckMarkFollowsTheScheme) {
  Start();
  See("Color Display");
  See("Mono Display");
  Keys({"Enter"});  // the first button: color
  See("Process Request by User Name");
  EXPECT_NE(console_->Capture(true).find("46m"), std::string::npos);  // cyan in the bar: the color scheme
  Keys({"Right"});
  See("Monochrome");
  EXPECT_TRUE(Checked(console_->Capture(), "Color")) << console_->Capture();
  EXPECT_FALSE(Checked(console_->Capture(), "Monochrome")) << console_->Capture();
  Keys({"Down", "Enter"});  // Monochrome
  See("Process Request by User Name");
  Keys({"Right"});
  See("Monochrome");
  EXPECT_TRUE(Checked(console_->Capture(), "Monochrome")) << console_->Capture();
  EXPECT_FALSE(Checked(console_->Capture(), "Color")) << console_->Capture();
  Keys({"Escape"});
  See("Process Request by User Name");  // the bar runs again, the first menu dropped
  Keys({"M-x"});
  SeeTheEnd();
}

TEST_F(ServerScreen, EscapeHelpItemsTheAboutBoxAndExit) {
  Start();
  PastTheOpeningBox(1);  // Mono Display
  Keys({"Escape"});
  See("Process Request by User Name");
  Keys({"Right", "Right"});
  See("About Processing by User Name");
  Keys({"Enter"});  // a help item without an action: back to the bar
  See("Process Request by User Name");
  EXPECT_EQ(console_->Capture().find("About Processing by User Name"), std::string::npos) << console_->Capture();
  Keys({"Right", "Right", "k"});
  See("KESL-Rom Off-Line File Server, v1.0");
  Keys({"Enter"});
  Gone("KESL-Rom Off-Line File Server, v1.0");
  See("Process Request by User Name");
  Keys({"M-x"});
  SeeTheEnd();
}

TEST_F(ServerScreen, MouseClicksOnAButtonAMenuTitleAndAnItem) {
  Start();
  See("Mono Display");
  std::pair<int, int> mono = Find(console_->Capture(), "Mono Display");
  Raw(MouseClick(mono.first, mono.second + 2));
  See("Process Request by User Name");
  EXPECT_EQ(console_->Capture(true).find("46m"), std::string::npos);  // monochrome: no cyan

  std::pair<int, int> display = Find(Row(1), "Display");
  ASSERT_GT(display.second, 0);
  Raw(MouseClick(1, display.second + 1));
  See("Monochrome");
  std::pair<int, int> color = Find(console_->Capture(), "Color");
  ASSERT_GT(color.first, 1);
  Raw(MouseClick(color.first, color.second + 1));
  ASSERT_TRUE(console_->WaitFor("Process Request by User Name", 10000));
  for (int i = 0; i < 50 && console_->Capture(true).find("46m") == std::string::npos; ++i) See("Process", 100);
  EXPECT_NE(console_->Capture(true).find("46m"), std::string::npos) << console_->Capture(true);
  Keys({"M-x"});
  SeeTheEnd();
}

TEST_F(ServerScreen, MailToACallerChosenWithAClickOnTheListLine) {
  dir_.Write("MSGPOST.EXE", "#!/bin/sh\ncp MAIL.OUT POSTED\n");
  std::filesystem::permissions(dir_.path() / "MSGPOST.EXE", std::filesystem::perms::owner_all);
  dir_.Write("POST2USR.CFG", "poster settings\r\n");
  dir_.Write("WAITREQF.DAT", "ANN SMITH,1F0.OK,12-29-2026\r\nJOHN DOE,95E9.OK,12-30-2026\r\n");
  dir_.Write("95E9.OK", "C:\\KESL\\95E9\\ONE.ZIP\r\nC:\\KESL\\95E9\\TWO.ZIP\r\nC:\\KESL\\95E9\\THREE.ARJ\r\n");
  Start();
  PastTheOpeningBox(0);
  Keys({"m"});  // "Send Mail to User"
  See("Send Mail to:");
  See("  2 User(s) Found.");
  const std::pair<int, int> john = Find(console_->Capture(), "JOHN DOE");
  ASSERT_GT(john.first, 0);
  Raw(MouseClick(john.first, john.second + 3));  // the cursor to the second line
  Keys({"Enter"});                                // OK: the line under the cursor
  See("Send Mail to JOHN DOE ?");
  Keys({"Enter"});
  Gone("Send Mail to JOHN DOE ?");
  See("Process Request by User Name");
  const std::string posted = testing::ScratchDir::Read(dir_.path() / "POSTED");
  EXPECT_NE(posted.find("To: JOHN DOE\r\n"), std::string::npos) << posted;
  EXPECT_NE(posted.find("   1. C:\\KESL\\95E9\\ONE.ZIP\r\n   2. C:\\KESL\\95E9\\TWO.ZIP\r\n   3. "
                        "C:\\KESL\\95E9\\THREE.ARJ\r\n"),
            std::string::npos)
      << posted;
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "MAIL.OUT"));
  Keys({"M-x"});
  SeeTheEnd();
}

TEST_F(ServerScreen, ASmallTerminalAndMissingSettingsAreRefusedClearly) {
  // The shell only sets the size; the program's path comes as its own argument.
  Start({"sh", "-c", "stty rows 20 cols 70; exec \"$0\" DOORCONF.CFG", kServer});
  ASSERT_TRUE(console_->WaitForEnd(10000));
  EXPECT_TRUE(console_->WaitForInHistory("KESL_FRS needs a terminal of 80 x 25 or more; this one is 70 x 20.", 10000))
      << console_->CaptureWithHistory();

  std::filesystem::remove(dir_.path() / "KESL.CFG");
  Start();
  See("KESL.CFG is not in this directory.");
  Keys({"Enter"});
  SeeTheEnd();
}

}  // namespace
}  // namespace kesl
