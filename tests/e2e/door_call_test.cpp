// Whole calls of the door as a board runs it: the caller on a pty read by a
// real terminal emulator, the sysop's console in tmux, the board's files on
// disk. Messages stand for seconds, so the walks run under faketime at four
// times the speed of the clock (a 3-second message still stands long enough
// to be read on a busy machine).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/caller_pty.h"
#include "support/door_process.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/vterm_screen.h"

namespace kesl {
namespace {

using testing::BoardOptions;
using testing::ScratchDir;
using testing::TmuxSession;

// The command that starts the door on the sysop's console, under faketime.
std::vector<std::string> DoorCommand(const std::string& linkConfig, const std::string& speed) {
  std::vector<std::string> command;
  if (!speed.empty()) command = {"faketime", "-f", speed};
  command.push_back(std::string(KESL_BIN_DIR) + "/kesl");
  command.push_back(linkConfig);
  return command;
}

class DoorCall : public ::testing::Test {
 protected:
  void Board(BoardOptions options) {
    options.comPort = pty_.slavePath();
    testing::WriteTestBoard(dir_, options);
  }
  void Start(const std::string& speed = "+0 x4") {
    unsetenv("KESL_HOST");
    console_ = std::make_unique<TmuxSession>(DoorCommand("DOORCONF.CFG", speed), (dir_.path() / "KESL").string(),
                                             testing::FaketimeEnvironment());
  }
  // Waits until the caller's screen shows text.
  void See(const std::string& text, int timeoutMs = 15000) {
    ASSERT_TRUE(pty_.Pump(timeoutMs, text)) << "waiting for \"" << text << "\"\n"
                                             << screen_.Text() << "console:\n" << console_->Capture();
  }
  // Waits until the caller's screen shows text at row, col.
  void SeeAt(int row, int col, const std::string& text, int timeoutMs = 15000) {
    ASSERT_TRUE(pty_.PumpUntil(timeoutMs, [&] { return At(row, col, text.size()) == text; }))
        << "waiting for \"" << text << "\" at " << row << "," << col << "\n" << screen_.Text();
  }
  void Type(const std::string& keys) {
    pty_.Pump(150);  // the prompt before is ready for the keys
    ASSERT_TRUE(pty_.Type(keys));
  }
  // The caller's screen at row, col for n characters.
  std::string At(int row, int col, size_t n) const {
    std::string text = screen_.RowText(row);
    text.resize(80, ' ');
    return text.substr(col - 1, n);
  }
  std::string File(const std::string& relative) const {
    std::filesystem::path path = dir_.path() / relative;
    return std::filesystem::exists(path) ? ScratchDir::Read(path) : "";
  }
  // Waits for the door to end, reading what it still sends (its exit waits for the line to drain).
  bool DoorEnded() {
    for (int i = 0; i < 100; ++i) {
      if (console_->ProgramEnded()) return true;
      pty_.Pump(200);
    }
    return false;
  }
  // From the CD prompt of the start to the end of the call: CD 1, then R.
  void LeaveThroughTheMenu() {
    See(testing::kCdListPrompt);
    Type("1\r");
    See(testing::kMainMenuTitle);
    Type("R\r");
    See("Please wait");
  }

  ScratchDir dir_;
  testing::CallerPty pty_;
  const testing::VtermScreen& screen_ = pty_.screen();
  std::unique_ptr<TmuxSession> console_;
};

// Ten earlier calls in the last-callers files: CALLER 01 to CALLER 10.
void WriteTenEarlierCalls(const ScratchDir& dir) {
  std::string records;
  for (int n = 1; n <= 10; ++n) {
    std::string name = std::string("CALLER ") + (n < 10 ? "0" : "") + std::to_string(n);
    name.resize(26, ' ');
    records += "12-30-202610:00:0" + std::to_string(n % 10) + name + " 1";
  }
  dir.Write("KESL/LAST10C.LOG", records);
  dir.Write("KESL/LAST10C.NUM", " 10");
}

TEST_F(DoorCall, FromTheCdCheckThroughEveryListingToTheLogOff) {
  Board({.discs = 42, .directories = 29, .entries = 20});
  WriteTenEarlierCalls(dir_);
  // The sysop's mail goes through a stand-in MSGPOST that keeps what it was given.
  dir_.Write("KESL/MSGPOST.EXE",
             "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> MSGPOST.ARG; case \"$a\" in -T*) cp \"${a#-T}\" KEPT.MSG;; "
             "esac; done\n");
  std::filesystem::permissions(dir_.path() / "KESL/MSGPOST.EXE", std::filesystem::perms::owner_all);
  dir_.Write("KESL/POST2SYS.CFG", "sysop mail settings\r\n");
  dir_.Write("KESL/USEROFRL.DAT", "AC8.OLR,abc,12-30-2026\r\n");
  dir_.Write("KESL/AC8.OLR", "D:\\UTILS\\ONE.ZIP,UTILS,123\r\n");
  Start();

  // The CD check: the disc in D: is on-line with its root, every other entry off-line.
  See(testing::kCdListPrompt);
  SeeAt(17, 75, "RL");  // the last entry's status is drawn last
  std::vector<std::string> catalogue = testing::SplitCrLf(File("KESL/CDLIST.CFG"));
  ASSERT_EQ(catalogue.size(), 42u);
  EXPECT_EQ(catalogue[0], "D:\\,DL,Games Disc,GAMES.IDX,,");
  for (size_t k = 1; k < catalogue.size(); ++k)
    EXPECT_EQ(catalogue[k], "#:\\,RL,Disc " + std::to_string(k + 1) + ",DISC" + std::to_string(k + 1) + ".IDX,,");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "KESL/D.DAT"));

  // The CD list in three columns of 14, green for on-line, light red for off-line.
  struct Place {
    int entry, row, numberCol, nameCol, statusCol;
  } places[] = {{1, 4, 4, 9, 25}, {2, 5, 4, 9, 25}, {14, 17, 4, 9, 25}, {15, 4, 28, 33, 50}, {28, 17, 28, 33, 50},
                {29, 4, 53, 58, 75}, {42, 17, 53, 58, 75}};
  for (const Place& p : places) {
    std::string number = std::to_string(p.entry);
    EXPECT_EQ(At(p.row, p.numberCol, 3), std::string(3 - number.size(), ' ') + number) << p.entry;
    std::string name = p.entry == 1 ? "Games Disc" : "Disc " + number;
    EXPECT_EQ(At(p.row, p.nameCol, name.size()), name) << p.entry;
    EXPECT_EQ(At(p.row, p.statusCol, 2), p.entry == 1 ? "DL" : "RL") << p.entry;
    EXPECT_EQ(screen_.Foreground(p.row, p.statusCol), p.entry == 1 ? 2 : 12) << p.entry;
  }
  Type("1\r");

  // The main menu, with the minutes left at row 14, column 62.
  See(testing::kMainMenuTitle);
  See("min. left >");
  EXPECT_EQ(At(14, 62, 2), "< ") << screen_.Text();
  EXPECT_NE(At(14, 62, 17).find(" min. left >"), std::string::npos) << screen_.Text();
  EXPECT_EQ(screen_.Foreground(14, 62), 9);

  // S: the list again; Enter keeps the disc chosen before and names it.
  Type("S\r");
  See(testing::kCdListTitle);
  SeeAt(17, 75, "RL");
  EXPECT_EQ(screen_.Foreground(4, 25), 2);
  Type("\r");
  See("(Pre)Selected CD is: < 1> Games Disc");
  EXPECT_EQ(screen_.Find("(Pre)Selected CD is:"), std::make_pair(21, 3));
  See(testing::kMainMenuTitle);

  // Directories: 28 on the first page, the 29th alone on the second.
  Type("C\r");
  See("<Total DIRs:  29>, <Screen Page:  1>");
  EXPECT_EQ(At(20, 3, 36), "<Total DIRs:  29>, <Screen Page:  1>");
  EXPECT_EQ(At(4, 5, 2), " 1");
  EXPECT_EQ(At(4, 11, 28), "Arcade games                ");
  EXPECT_EQ(At(17, 41, 3), " 28");
  EXPECT_EQ(At(17, 47, 12), "Directory 28");
  EXPECT_EQ(screen_.Foreground(4, 5), 2);
  EXPECT_EQ(screen_.Foreground(4, 11), 3);
  Type("\r");
  SeeAt(20, 63, "<End of List>");  // the second page has no notice of its own
  EXPECT_EQ(At(4, 5, 3), " 29");
  EXPECT_EQ(At(4, 11, 12), "Directory 29");
  EXPECT_EQ(At(5, 5, 34), std::string(34, ' '));
  EXPECT_EQ(At(4, 41, 34), std::string(34, ' '));
  EXPECT_EQ(At(17, 41, 34), std::string(34, ' '));

  // The file list of directory 1: the header skipped, 20 entries over two pages.
  Type("1\r");
  See("<Total Lines:  20>, <Screen Page:  1>");
  SeeAt(17, 1, "GAME0014.ZIP N");
  EXPECT_EQ(At(2, 16, 12), "Arcade games");
  EXPECT_EQ(At(4, 1, 12), "GAME0001.ZIP");
  EXPECT_EQ(At(4, 14, 1), "A");
  EXPECT_EQ(At(4, 34, 21), "Arcade game number 1 ");
  EXPECT_EQ(At(17, 1, 14), "GAME0014.ZIP N");
  EXPECT_EQ(screen_.Foreground(4, 14), 15);
  EXPECT_EQ(screen_.Foreground(4, 15), 12);
  EXPECT_EQ(At(20, 63, 13), "             ");
  Type("\r");
  See("<Screen Page:  2>");
  SeeAt(20, 63, "<End of List>");
  EXPECT_EQ(At(4, 1, 14), "GAME0015.ZIP A");
  EXPECT_EQ(At(9, 1, 14), "GAME0020.ZIP F");
  EXPECT_EQ(At(10, 1, 79), std::string(79, ' '));
  EXPECT_EQ(At(17, 1, 79), std::string(79, ' '));
  EXPECT_EQ(At(20, 63, 13), "<End of List>");
  Type("M\r");

  // Help on a topic whose file is missing.
  See(testing::kMainMenuTitle);
  Type("H\r");
  See("HELP on wich Topic");
  Type("R\r");
  See("KESL: Help File Error - Report to your SysOp.");
  EXPECT_EQ(screen_.Find("KESL: Help File Error").first, 21);

  // The caller's statistics.
  See(testing::kMainMenuTitle);
  Type("U\r");
  See("YOUR STATISTICS");
  See("7500000");
  EXPECT_EQ(At(6, 29, 8), "JOHN DOE");
  EXPECT_EQ(screen_.Foreground(6, 29), 1);
  EXPECT_EQ(screen_.Background(6, 29), 7);
  EXPECT_EQ(At(6, 71, 1), "1");  // the node
  EXPECT_EQ(At(7, 29, 3), "110");  // the security level
  EXPECT_EQ(At(10, 29, 7), "7500000");  // 500 x floor(110 / 7) x 1000
  Type("\r");

  // The 11th call: the list holds calls 2 to 11.
  See(testing::kMainMenuTitle);
  Type("L\r");
  See("LAST CALLERS");
  See("JOHN DOE");
  pty_.Pump(300);
  EXPECT_NE(screen_.RowText(4).find("CALLER 02"), std::string::npos) << screen_.Text();
  EXPECT_NE(screen_.RowText(12).find("CALLER 10"), std::string::npos) << screen_.Text();
  EXPECT_NE(screen_.RowText(13).find("JOHN DOE"), std::string::npos) << screen_.Text();
  EXPECT_EQ(screen_.Find("CALLER 01").first, 0);
  EXPECT_EQ(File("KESL/LAST10C.NUM"), " 10");
  Type("M\r");

  // Back to the board.
  See(testing::kMainMenuTitle);
  Type("R\r");
  See("Please wait");
  ASSERT_TRUE(DoorEnded()) << console_->Capture();

  std::vector<std::string> activity = testing::SplitCrLf(File("KESL/DOORS01.LOG"));
  int logIns = 0, logOffs = 0;
  for (const std::string& line : activity) {
    if (line.find(" KESL v1.2b, Log-In: JOHN DOE Speed:  14400") != std::string::npos) ++logIns;
    if (line.find(" KESL v1.2b,  Log-Off: JOHN DOE") != std::string::npos) ++logOffs;
  }
  EXPECT_EQ(logIns, 1) << File("KESL/DOORS01.LOG");
  EXPECT_EQ(logOffs, 1) << File("KESL/DOORS01.LOG");
  EXPECT_NE(File("KESL/DOORS01.LOG").find(" KESL v1.2b, Selected CD: Games Disc\r\n"), std::string::npos);
  EXPECT_NE(File("KESL/DOORS01.LOG").find(" KESL v1.2b, Choosed Dir: Arcade games\r\n"), std::string::npos);
  EXPECT_NE(File("KESL/ERRORS01.LOG").find(" KESL v1.2b: Help File Error: C:\\KESL\\RETBBS.HLP\r\n"),
            std::string::npos)
      << File("KESL/ERRORS01.LOG");

  // The mail MSGPOST was given, and the mail file gone.
  EXPECT_EQ(File("KESL/MSGPOST.ARG"), "-CPOST2SYS.CFG\n-TSYS1.MSG\n");
  std::vector<std::string> mail = testing::SplitCrLf(File("KESL/KEPT.MSG"));
  ASSERT_GE(mail.size(), 14u) << File("KESL/KEPT.MSG");
  EXPECT_EQ(mail[0], "From: KESL ZERA Server v1.0");
  EXPECT_EQ(mail[8], "1. abc");
  EXPECT_EQ(mail[9], "   D:\\UTILS\\ONE.ZIP,UTILS,123");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "KESL/SYS1.MSG"));

  std::vector<std::string> dropFile = testing::SplitCrLf(File("NODE1/DOOR.SYS"));
  EXPECT_EQ(dropFile.size(), 31u);
  EXPECT_EQ(dropFile[9], "JOHN DOE");
}

TEST_F(DoorCall, BlacklistedCallerIsRefusedTheDiscAndLogged) {
  Board({});
  dir_.Write("KESL/GAMES.BL", "SOMEONE ELSE\r\n  JOHN DOE  \r\n");
  Start();
  See(testing::kCdListPrompt);
  Type("1\r");
  See("You Have Not Access to Games Disc");
  EXPECT_EQ(screen_.Find("You Have Not Access to Games Disc"), std::make_pair(21, 3));
  See(testing::kMainMenuTitle);
  Type("C\r");  // no disc is selected now
  See("You didn't select any available CD...");
  Type("R\r");
  See("Please wait");
  ASSERT_TRUE(DoorEnded()) << console_->Capture();
  std::string activity = File("KESL/DOORS01.LOG");
  EXPECT_NE(activity.find(" KESL v1.2b, On BlackList for: Games Disc\r\n"), std::string::npos) << activity;
  EXPECT_EQ(activity.find("Selected CD:"), std::string::npos) << activity;
}

TEST_F(DoorCall, FaultyBoardFilesEndTheCallThroughTheErrorExit) {
  struct Case {
    const char* what;
    std::function<bool(const ScratchDir&)> spoil;  // false when the fault cannot be made on this machine
    const char* message;
    const char* failed;   // the operation and the file, for the sysop
    bool errorLogged;     // with a complete KESL.CFG the logs have their place
    bool activityLogged;  // unless the disk holding the activity log is full
  } cases[] = {
      {"missing index", [](const ScratchDir& d) { return std::filesystem::remove(d.path() / "KESL/GAMES.IDX"); },
       "KESL v1.2b: System Error:  53 - Report to your SysOp.", "opening GAMES.IDX for reading", true, true},
      {"short catalogue",
       [](const ScratchDir& d) {
         d.Write("KESL/CDLIST.CFG", "D:\\,DL,Games\r\n");
         return true;
       },
       "KESL v1.2b: System Error:  62 - Report to your SysOp.", "reading past the end of CDLIST.CFG", true, true},
      {"short settings",
       [](const ScratchDir& d) {
         d.Write("KESL/KESL.CFG", "1\r\nD:\\\r\n3\r\n");
         return true;
       },
       "KESL v1.2b: System Error:  62 - Report to your SysOp.", "reading past the end of KESL.CFG", false, false},
      // The log-in line fails, and so does the log-off line on the way out.
      // The full disk is the device of /dev/full made on the drive itself
      // (a link to /dev/full would lead off the drive: a missing file).
      {"full disk",
       [](const ScratchDir& d) {
         struct stat full {};
         return stat("/dev/full", &full) == 0 &&
                mknod((d.path() / "KESL/DOORS01.LOG").c_str(), S_IFCHR | 0666, full.st_rdev) == 0;
       },
       "KESL v1.2b: System Error:  61 - Report to your SysOp.", "writing C:\\KESL\\DOORS01.LOG", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    testing::CallerPty pty;
    BoardOptions options;
    options.comPort = pty.slavePath();
    testing::WriteTestBoard(dir, options);
    if (!c.spoil(dir)) {
      std::cerr << "[ NOTE     ] " << c.what << ": cannot be made on this machine (a device node needs CAP_MKNOD)\n";
      continue;
    }
    unsetenv("KESL_HOST");
    TmuxSession console(DoorCommand("DOORCONF.CFG", "+0 x4"), (dir.path() / "KESL").string(),
                        testing::FaketimeEnvironment());
    EXPECT_TRUE(pty.Pump(15000, c.message)) << pty.screen().Text() << "console:\n" << console.Capture();
    EXPECT_TRUE(pty.Pump(15000, "Please wait")) << pty.screen().Text();
    EXPECT_TRUE(pty.PumpUntil(20000, [&] { return console.ProgramEnded(); }))
        << console.Capture();
    std::vector<std::string> dropFile = testing::SplitCrLf(ScratchDir::Read(dir.path() / "NODE1/DOOR.SYS"));
    EXPECT_EQ(dropFile.size(), 31u);  // written back all the same
    // The caller's message has the number only; the sysop's screen, which
    // stays on the console, and the error log name what failed.
    std::string number = std::string(c.message).substr(25, 4);  // "  53"
    EXPECT_NE(console.CaptureWithHistory().find("Error:" + number + " (" + c.failed + ")"), std::string::npos)
        << console.CaptureWithHistory();
    EXPECT_EQ(pty.received().find(c.failed), std::string::npos);
    if (!c.errorLogged) continue;
    std::string errors = ScratchDir::Read(dir.path() / "KESL/ERRORS01.LOG");
    EXPECT_NE(errors.find(" KESL v1.2b: System Error:" + number + " (" + c.failed + ")\r\n"), std::string::npos)
        << errors;
    if (!c.activityLogged) continue;
    std::string activity = ScratchDir::Read(dir.path() / "KESL/DOORS01.LOG");
    EXPECT_NE(activity.find(" KESL v1.2b, Error:" + number + " Log-Off: JOHN DOE\r\n"), std::string::npos)
        << activity;
  }
}

TEST(DoorStart, ALinuxWorkDirectoryLongerThanItsItemIsReportedWithAHintNotAsError76) {
  ScratchDir dir;
  testing::CallerPty pty;
  testing::WriteTestBoard(dir, {.comPort = pty.slavePath()});
  // The work directory as a Linux path: longer than the 25 characters of line 4.
  const std::string work = (dir.path() / "KESL").string();
  ASSERT_GT(work.size(), 25u);
  std::vector<std::string> settings = testing::SplitCrLf(ScratchDir::Read(dir.path() / "KESL/KESL.CFG"));
  settings[3] = work;
  dir.Write("KESL/KESL.CFG", testing::CrLfLines(settings));
  testing::DoorProcess door(dir.path() / "KESL", {"DOORCONF.CFG"}, dir.path() / "stderr.txt");
  EXPECT_EQ(door.WaitForExit(pty), 0);
  const std::string said = ScratchDir::Read(dir.path() / "stderr.txt");
  EXPECT_NE(said.find("kesl: KESL.CFG line 4 is longer than 25 characters and reads as \"" + work.substr(0, 25) +
                      "\": give the directory a drive letter in KESLHOST.CFG"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Error:"), std::string::npos) << said;  // no bare error 76
  EXPECT_EQ(testing::SplitCrLf(ScratchDir::Read(dir.path() / "NODE1/DOOR.SYS")).size(), 31u);  // back to the board
}

TEST_F(DoorCall, MissingScreenAndDamagedListAreShownAndTheCallGoesOn) {
  Board({});
  std::filesystem::remove(dir_.path() / "KESL/FILEDESC.ANS");
  const std::string columns = "      7  03-01-26  ";  // size at 15, date at 24, description at 34
  std::string damaged = "GAME0001.ZIP  " + columns + "Arcade game number 1\r\n";
  damaged += std::string("\0\0\0\xff\xfe garbage without columns", 30) + "\r\n";
  damaged += "GAME0002.ZIP" + std::string(300, 'x') + "\r\n";  // far too long
  damaged += "GAME0003.ZIP  " + columns + "@X1FColour codes@X07 in a description\r\n";
  dir_.Write("KESL/LISTS/ARCADE.LST", damaged);
  Start();
  See(testing::kCdListPrompt);
  Type("1\r");
  See(testing::kMainMenuTitle);
  Type("C\r");
  See("<End of List>");
  Type("1\r");
  SeeAt(6, 34, "Colour codes");  // the last entry's description is drawn last
  // Said where the cursor stood, and soon overwritten by the page.
  EXPECT_NE(pty_.received().find("File not found - Please report to sysop!"), std::string::npos);
  EXPECT_EQ(At(20, 3, 36), "<Total Lines:  4>, <Screen Page:  1>");
  EXPECT_EQ(At(4, 1, 14), "GAME0001.ZIP A");
  EXPECT_EQ(At(5, 1, 14), "GAME0002.ZIP B");
  EXPECT_EQ(At(5, 15, 7), "xxxxxxx");  // cut to its columns
  EXPECT_EQ(At(6, 1, 14), "GAME0003.ZIP C");  // the short line before it is passed over
  // List texts go through the color codes like every text of the door.
  EXPECT_EQ(screen_.Background(6, 34), 1);
  Type("M\r");
  See(testing::kMainMenuTitle);
  Type("R\r");
  See("Please wait");
  ASSERT_TRUE(DoorEnded()) << console_->Capture();
  EXPECT_NE(File("KESL/DOORS01.LOG").find("Log-Off: JOHN DOE"), std::string::npos);
}

TEST_F(DoorCall, TwoNodesStartingTogetherLeaveASoundCatalogue) {
  Board({.discs = 12});
  testing::CallerPty second;
  dir_.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\nCOM1: " + pty_.slavePath() +
                                      "\nCOM2: " + second.slavePath() + "\n");
  BoardOptions node2{.callerName = "JANE ROE", .node = 2};
  std::vector<std::string> lines = testing::DoorSysLines(node2);
  lines[0] = "COM2:";
  dir_.Write("NODE2/DOOR.SYS", testing::CrLfLines(lines));
  dir_.Write("KESL/DOORCON2.CFG", testing::CrLfLines({"C:\\NODE2\\DOOR.SYS", "The Test Board", "Sam", "Sysop"}));
  unsetenv("KESL_HOST");
  std::string work = (dir_.path() / "KESL").string();
  console_ = std::make_unique<TmuxSession>(DoorCommand("DOORCONF.CFG", ""), work);
  TmuxSession console2(DoorCommand("DOORCON2.CFG", ""), work);

  ASSERT_TRUE(pty_.Pump(15000, testing::kCdListPrompt)) << screen_.Text();
  ASSERT_TRUE(second.Pump(15000, testing::kCdListPrompt)) << second.screen().Text();
  std::vector<std::string> catalogue = testing::SplitCrLf(File("KESL/CDLIST.CFG"));
  ASSERT_EQ(catalogue.size(), 12u) << File("KESL/CDLIST.CFG");
  EXPECT_EQ(catalogue[0], "D:\\,DL,Games Disc,GAMES.IDX,,");
  for (size_t k = 1; k < catalogue.size(); ++k)
    EXPECT_EQ(catalogue[k], "#:\\,RL,Disc " + std::to_string(k + 1) + ",DISC" + std::to_string(k + 1) + ".IDX,,");
  for (const char* leftover : {"KESL/D.DAT", "KESL/CDLIST.NEW"})
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / leftover)) << leftover;

  LeaveThroughTheMenu();
  ASSERT_TRUE(second.Type("1\r"));
  ASSERT_TRUE(second.Pump(15000, testing::kMainMenuTitle));
  second.Pump(150);
  ASSERT_TRUE(second.Type("R\r"));
  EXPECT_TRUE(second.Pump(15000, "Please wait")) << second.screen().Text();
  EXPECT_NE(File("KESL/DOORS02.LOG").find("Log-In: JANE ROE"), std::string::npos);
}

}  // namespace
}  // namespace kesl
