// The request server's work in tmux: a request list placed as the door
// writes it, served by the sysop's keys through "Process Request by User
// Name" from a disc in drive E:.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/caller_code.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/zmodem_terminal.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

TEST(ServerWork, ARequestServedByUserNameReachesTheWaitingDirectory) {
  testing::ScratchDir dir;
  testing::WriteTestBoard(dir, {.comPort = "/dev/null"});
  const std::string zip = testing::RandomZip(dir.path() / "scratch", 20000);
  dir.Write("discs/ARCADE/GAMES/ARCADE.ZIP", zip);
  dir.Write("discs/ARCADE/README.TXT", "about the disc\r\n");
  dir.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\nE: ../discs/ARCADE cdrom\n");
  const fs::path work = dir.path() / "KESL";
  const std::string number = testing::KeslCdNumber("E:", work);
  ASSERT_FALSE(number.empty());

  const std::string code = exchange::CallerCode("JOHN DOE");
  const std::string date = Today();
  dir.Write("KESL/USEROFRL.DAT", code + ".OLR,JOHN DOE," + date + "\r\n");
  dir.Write("KESL/" + code + ".OLR", testing::CrLfLines({number + ",Arcade Disc,#:\\GAMES\\ARCADE.ZIP," + date,
                                                         number + ",Arcade Disc,#:\\README.TXT," + date}));

  unsetenv("KESL_HOST");
  testing::TmuxSession server({std::string(KESL_BIN_DIR) + "/kesl_frs", "DOORCONF.CFG"}, work.string());
  auto step = [&](const std::string& text, const std::vector<std::string>& keys) {
    ASSERT_TRUE(server.WaitFor(text, 15000)) << "waiting for " << text << "\n" << server.Capture();
    server.SendKeys(keys);
  };
  step("<press TAB> or <click MOUSE>", {"Enter"});
  step("Process Request by User Name", {"u"});
  step("Process User:", {"Enter"});
  step("Process File Request for JOHN DOE ?", {"Enter"});
  step("      E:\\", {"Down", "Down", "Enter"});  // the host map's C:, D: and E:
  step("Your CD is in Drive E:\\ ?", {"Enter"});
  step("File Request:", {"Enter"});
  step("Process 'Arcade Disc-CD' for JOHN DOE ?", {"Enter"});
  step("All Requests Processed in:", {"Enter"});
  step("Process Request by User Name", {"M-x"});
  ASSERT_TRUE(server.WaitForEnd(10000)) << server.Capture();

  const fs::path waiting = work / code;
  EXPECT_EQ(testing::ScratchDir::Read(waiting / "README.TXT"), "about the disc\r\n");
  const std::string archive = (waiting / "ARCADE.ZIP").string();
  EXPECT_NE(testing::RunTool({"unzip", "-z", archive}).out.find("The Test Board"), std::string::npos);
  EXPECT_EQ(testing::RunTool({"unzip", "-tq", archive}).status, 0);
  const std::string prefix = "C:\\KESL\\" + code + "\\";
  EXPECT_EQ(testing::ScratchDir::Read(work / (code + ".OK")),
            testing::CrLfLines({prefix + "ARCADE.ZIP", prefix + "README.TXT"}));
  EXPECT_EQ(testing::ScratchDir::Read(work / "WAITREQF.DAT"), "JOHN DOE," + code + ".OK," + Today() + "\r\n");
  EXPECT_FALSE(fs::exists(work / "USEROFRL.DAT"));
  EXPECT_FALSE(fs::exists(work / (code + ".OLR")));
  EXPECT_EQ(testing::SplitCrLf(testing::ScratchDir::Read(work / "KESL_FRS.LOG")).size(), 2u);
}

// The sysop points drive E: at the right disc while the server runs: the
// next action reads the host map again (a malformed map stops the action
// with its line). And while a copy is under way (one from a FIFO, held open
// by the test), the screen already shows the line of the copy before it.
TEST(ServerWork, TheMapIsReadAgainAtEachActionAndProgressShowsWhileACopyRuns) {
  testing::ScratchDir dir;
  testing::WriteTestBoard(dir, {.comPort = "/dev/null"});
  dir.Write("discs/ARCADE/README.TXT", "about the disc\r\n");
  dir.Write("discs/ARCADE/GAMES/FIRST.TXT", "the first file\r\n");
  const fs::path slow = dir.path() / "discs/ARCADE/GAMES/SLOW.TXT";
  ASSERT_EQ(mkfifo(slow.c_str(), 0644), 0);
  dir.Write("discs/OTHER/README.TXT", "another disc\r\n");
  const fs::path work = dir.path() / "KESL";
  const std::string mapArcade = "C: ..\nD: ../discs/GAMES cdrom\nE: ../discs/ARCADE cdrom\n";
  dir.Write("KESL/KESLHOST.CFG", mapArcade);
  const std::string number = testing::KeslCdNumber("E:", work);
  ASSERT_FALSE(number.empty());
  dir.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\nE: ../discs/OTHER cdrom\n");

  const std::string code = exchange::CallerCode("JOHN DOE");
  const std::string date = Today();
  dir.Write("KESL/USEROFRL.DAT", code + ".OLR,JOHN DOE," + date + "\r\n");
  dir.Write("KESL/" + code + ".OLR", testing::CrLfLines({number + ",Arcade Disc,#:\\GAMES\\FIRST.TXT," + date,
                                                         number + ",Arcade Disc,#:\\GAMES\\SLOW.TXT," + date}));

  unsetenv("KESL_HOST");
  testing::TmuxSession server({std::string(KESL_BIN_DIR) + "/kesl_frs", "DOORCONF.CFG"}, work.string());
  auto step = [&](const std::string& text, const std::vector<std::string>& keys) {
    ASSERT_TRUE(server.WaitFor(text, 15000)) << "waiting for " << text << "\n" << server.Capture();
    server.SendKeys(keys);
  };
  step("<press TAB> or <click MOUSE>", {"Enter"});
  // A map broken while the server runs: the action does not start.
  ASSERT_TRUE(server.WaitFor("Process Request by User Name", 15000)) << server.Capture();
  dir.Write("KESL/KESLHOST.CFG", "C: ..\nE ../discs/ARCADE\n");
  server.SendKeys({"u"});
  ASSERT_TRUE(server.WaitFor("The action is not run: mend the map and choose it again.", 15000)) << server.Capture();
  EXPECT_NE(server.Capture().find("KESLHOST.CFG line 2:"), std::string::npos) << server.Capture();
  EXPECT_NE(server.Capture().find("expected NAME: VALUE, found \"E ../discs/ARCADE\""), std::string::npos)
      << server.Capture();
  server.SendKeys({"Enter"});
  // Mended, with E: on the disc of the requests: served without a restart.
  dir.Write("KESL/KESLHOST.CFG", mapArcade);
  step("Process Request by User Name", {"u"});
  step("Process User:", {"Enter"});
  step("Process File Request for JOHN DOE ?", {"Enter"});
  step("      E:\\", {"Down", "Down", "Enter"});
  step("Your CD is in Drive E:\\ ?", {"Enter"});
  step("File Request:", {"Enter"});
  step("Process 'Arcade Disc-CD' for JOHN DOE ?", {"Enter"});

  // The copy from the FIFO waits for its data; the first copy's line is on the screen.
  const std::string first = "  Processing C:\\KESL\\" + code + "\\FIRST.TXT --> OK";
  ASSERT_TRUE(server.WaitFor(first, 15000)) << server.Capture();
  EXPECT_FALSE(fs::exists(work / code / "SLOW.TXT"));
  int fifo = -1;
  for (int tries = 0; fifo < 0 && tries < 1500; ++tries) {
    fifo = open(slow.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO until the server opens it
    if (fifo < 0) usleep(10000);
  }
  ASSERT_GE(fifo, 0) << "the server never opened " << slow << "\n" << server.Capture();
  const std::string data = "slow data\r\n";
  ASSERT_EQ(write(fifo, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fifo);
  step("All Requests Processed in:", {"Enter"});
  step("Process Request by User Name", {"M-x"});
  ASSERT_TRUE(server.WaitForEnd(10000)) << server.Capture();

  EXPECT_EQ(testing::ScratchDir::Read(work / code / "FIRST.TXT"), "the first file\r\n");
  EXPECT_EQ(testing::ScratchDir::Read(work / code / "SLOW.TXT"), data);
  EXPECT_FALSE(fs::exists(work / "USEROFRL.DAT"));
}

// A request list whose lines lead off the disc (through "..", or a link on
// the disc to a file off the drive) or whose name part climbs out of the
// waiting directory: each is a missing file, shown and logged; nothing
// outside the caller's waiting directory changes.
TEST(ServerWork, RequestLinesLeadingOffTheirPlacesAreMissingFiles) {
  testing::ScratchDir dir;
  testing::WriteTestBoard(dir, {.comPort = "/dev/null"});
  const fs::path work = dir.path() / "KESL";
  const std::string settings = testing::ScratchDir::Read(work / "KESL.CFG");
  dir.Write("discs/ARCADE/KESL.CFG", "a disc file named like the board's settings\r\n");
  dir.Write("discs/ARCADE/GAMES/README.TXT", "about the games\r\n");
  dir.Write("outside/secret", "not the disc's\r\n");
  fs::create_symlink(dir.path() / "outside/secret", dir.path() / "discs/ARCADE/GAMES/LINKED.TXT");
  dir.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\nE: ../discs/ARCADE cdrom\n");
  const std::string number = testing::KeslCdNumber("E:", work);
  ASSERT_FALSE(number.empty());

  const std::string code = exchange::CallerCode("JOHN DOE");
  const std::string date = Today();
  dir.Write("KESL/USEROFRL.DAT", code + ".OLR,JOHN DOE," + date + "\r\n");
  dir.Write("KESL/" + code + ".OLR", testing::CrLfLines({number + ",Arcade Disc,#:\\GAMES/../../KESL.CFG," + date,
                                                         number + ",Arcade Disc,#:\\GAMES\\LINKED.TXT," + date,
                                                         number + ",Arcade Disc,#:\\GAMES\\README.TXT," + date}));

  unsetenv("KESL_HOST");
  testing::TmuxSession server({std::string(KESL_BIN_DIR) + "/kesl_frs", "DOORCONF.CFG"}, work.string());
  auto step = [&](const std::string& text, const std::vector<std::string>& keys) {
    ASSERT_TRUE(server.WaitFor(text, 15000)) << "waiting for " << text << "\n" << server.Capture();
    if (!keys.empty()) server.SendKeys(keys);
  };
  step("<press TAB> or <click MOUSE>", {"Enter"});
  step("Process Request by User Name", {"u"});
  step("Process User:", {"Enter"});
  step("Process File Request for JOHN DOE ?", {"Enter"});
  step("      E:\\", {"Down", "Down", "Enter"});  // the host map's C:, D: and E:
  step("Your CD is in Drive E:\\ ?", {"Enter"});
  step("File Request:", {"Enter"});
  step("Process 'Arcade Disc-CD' for JOHN DOE ?", {"Enter"});
  step("E:\\GAMES/../../KESL.CFG", {});
  step("ERROR: File Not Exist ( 2)", {"Enter"});
  step("E:\\GAMES\\LINKED.TXT", {});
  step("ERROR: File Not Exist ( 2)", {"Enter"});
  step("All Requests Processed in:", {"Enter"});
  step("Process Request by User Name", {"M-x"});
  ASSERT_TRUE(server.WaitForEnd(10000)) << server.Capture();

  EXPECT_EQ(testing::ScratchDir::Read(work / "KESL.CFG"), settings);
  std::vector<std::string> served;
  for (const fs::directory_entry& entry : fs::directory_iterator(work / code))
    served.push_back(entry.path().filename().string());
  EXPECT_EQ(served, std::vector<std::string>{"README.TXT"});
  EXPECT_EQ(testing::ScratchDir::Read(work / (code + ".OK")), "C:\\KESL\\" + code + "\\README.TXT\r\n");
  const std::string errors = testing::ScratchDir::Read(work / "KESL_FRS.ERR");
  EXPECT_NE(errors.find(" KESL_FRS v1.0: File E:\\GAMES/../../KESL.CFG ERROR: 2\r\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find(" KESL_FRS v1.0: File E:\\GAMES\\LINKED.TXT ERROR: 2\r\n"), std::string::npos) << errors;
  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "outside/secret"), "not the disc's\r\n");
  EXPECT_FALSE(fs::exists(work / (code + ".OLR")));
}

}  // namespace
}  // namespace kesl
