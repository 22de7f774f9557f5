// Off-line requests over whole calls: a caller requests archives of two
// off-line discs; at a later call the files the server copied wait for the
// caller and are sent by the real sz to a real rz, or deleted when the
// caller declines them; a busy marker turns the caller away. The door runs
// under faketime at four times the speed, so its timed messages pass quickly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exchange/caller_code.h"
#include "support/held_by_another.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/zmodem_terminal.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::ListLine;
using testing::ScratchDir;

constexpr char kCaller[] = "JOHN DOE";

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

class OfflineRequest : public ::testing::Test {
 protected:
  OfflineRequest() {
    // Level 20: an allowance of 1000000 bytes; requests need level 10.
    // Each call gets its own caller line (Call() maps COM1 to it).
    testing::WriteTestBoard(dir_, {.comPort = "/dev/null", .callerName = kCaller, .securityLevel = 20});
    // Disc 2 (off-line) is the arcade disc numbered 123456, with a GAMES directory.
    dir_.Write("KESL/DISC2.IDX",
               testing::CrLfLines({"Arcade Disc*CD*123456*C:\\KESL\\LISTS", "GAMESREQ.LST,GAMES,Games directory"}));
    dir_.Write("KESL/LISTS/GAMESREQ.LST",
               testing::CrLfLines({ListLine("OTHER.ZIP", 500, "Another game"),
                                   ListLine("ARCADE.ZIP", 30000, "The arcade collection")}));
    // The sysop's mail goes through a stand-in MSGPOST that keeps the mail.
    dir_.Write("KESL/MSGPOST.EXE", "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -T*) cp \"${a#-T}\" KEPT.MSG;; esac; done\n");
    fs::permissions(dir_.path() / "KESL/MSGPOST.EXE", fs::perms::owner_all);
    dir_.Write("KESL/POST2SYS.CFG", "sysop mail settings\r\n");
  }

  // A new call: a new caller terminal on the board's COM1, the door started
  // on the console; the caller takes CD 1 and stands at the main menu.
  void Call() {
    terminal_ = std::make_unique<testing::ZmodemTerminal>(dir_.path() / "received");
    dir_.Write("KESL/KESLHOST.CFG",
               "C: ..\nD: ../discs/GAMES cdrom\n" + extraDrives_ + "COM1: " + terminal_->slavePath() + "\n");
    unsetenv("KESL_HOST");
    console_ = std::make_unique<testing::TmuxSession>(
        std::vector<std::string>{"faketime", "-f", "+0 x4", std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"},
        (dir_.path() / "KESL").string(), testing::FaketimeEnvironment());
    See(testing::kCdListPrompt);
    Type("1\r");
    menusSeen_ = 0;
    BackAtTheMenu();
  }
  void See(const std::string& text, int timeoutMs = 20000) {
    ASSERT_TRUE(terminal_->See(text, timeoutMs)) << "waiting for \"" << text << "\"\n"
                                                 << terminal_->screen().Text() << "console:\n"
                                                 << console_->Capture();
  }
  // Waits until the door has sent text (a timed message may be gone from the screen again).
  void Sent(const std::string& text, int timeoutMs = 20000) {
    ASSERT_TRUE(terminal_->PumpUntil(timeoutMs, [&] { return terminal_->received().find(text) != std::string::npos; }))
        << "waiting for \"" << text << "\" to be sent\n" << terminal_->screen().Text();
  }
  void Type(const std::string& keys) { ASSERT_TRUE(terminal_->Type(keys)); }
  // Waits until the main menu is drawn once more than when this was last
  // called (the old menu stays on the screen while an action runs).
  void BackAtTheMenu() {
    const std::string title = testing::kMainMenuTitle;
    auto menus = [&] {
      size_t count = 0;
      for (size_t at = 0; (at = terminal_->received().find(title, at)) != std::string::npos; at += title.size())
        ++count;
      return count;
    };
    ASSERT_TRUE(terminal_->PumpUntil(60000, [&] { return menus() > menusSeen_; }))
        << "waiting for the main menu again\n" << terminal_->screen().Text();
    menusSeen_ = menus();
  }
  void LeaveTheDoor() {
    Type("R\r");
    See("Please wait");
    ASSERT_TRUE(terminal_->PumpUntil(30000, [&] { return console_->ProgramEnded(); })) << console_->Capture();
  }
  // F with nothing pending: a new request pass on CD `disc`.
  void StartRequestPass(const std::string& disc) {
    Type("F\r");
    See("Do you want Request Off-Line Files ?");
    Type("Y\r");
    See(testing::kCdListPrompt);
    Type(disc + "\r");
  }
  // In a request pass: directory 1 of the disc chosen, the archive at letter requested, back out.
  void Request(const std::string& letter, const std::string& name) {
    See(testing::kDirectoriesTitle);
    Type("1\r");
    See(name);
    Type("T\r");
    See("to TAG desired Archive");
    Type(letter + "\r");
    std::string entry = name;
    entry.resize(12, ' ');
    See(entry + " <");
    Type("M\r");
    See("More Requests ?");
  }
  std::string File(const std::string& relative) const {
    fs::path path = dir_.path() / relative;
    return fs::exists(path) ? ScratchDir::Read(path) : "";
  }
  bool Exists(const std::string& relative) const { return fs::exists(dir_.path() / relative); }

  // Files in the caller's waiting directory and the waiting list, as the server leaves them.
  std::string Waiting(const std::string& name, const std::string& bytes) {
    dir_.Write("KESL/" + code_ + "/" + name, bytes);
    return "C:\\KESL\\" + code_ + "\\" + name;
  }

  ScratchDir dir_;
  const std::string code_ = exchange::CallerCode(kCaller);
  std::unique_ptr<testing::ZmodemTerminal> terminal_;
  std::unique_ptr<testing::TmuxSession> console_;
  size_t menusSeen_ = 0;
  std::string extraDrives_;  // host map lines of drives only the request server uses
};

TEST_F(OfflineRequest, TwoDiscsRequestedInOnePassAndMailedToTheSysop) {
  Call();
  Type("F\r");
  See("Do you want Request Off-Line Files ?");
  Type("Y\r");
  Sent("Your Request is limited to \x1b");  // the allowance follows in white
  Sent("1000000");
  See(testing::kCdListPrompt);
  Type("1\r");  // on-line: refused, the prompt comes again
  Sent("Try again with Off-Line CD...");
  Type("2\r");
  Request("B", "ARCADE.ZIP");
  Type("Y\r");
  See(testing::kCdListPrompt);
  Type("3\r");
  Request("A", "ONE2.ZIP");
  Type("N\r");
  BackAtTheMenu();

  const std::string date = Today();
  EXPECT_EQ(File("KESL/" + code_ + ".OLR"),
            "123456,Arcade Disc,#:\\GAMES\\ARCADE.ZIP," + date + "\r\n3,Disc 3,#:\\DIR2\\ONE2.ZIP," + date + "\r\n");
  EXPECT_EQ(File("KESL/USEROFRL.DAT"), code_ + ".OLR," + kCaller + "," + date + "\r\n");
  const std::string activity = File("KESL/DOORS01.LOG");
  EXPECT_NE(activity.find(" KESL v1.2b, OLR Selected CD: Arcade Disc\r\n"), std::string::npos) << activity;
  LeaveTheDoor();

  const std::string mail = File("KESL/KEPT.MSG");
  EXPECT_NE(mail.find(" -----------------------------------------------------\r\n1. JOHN DOE\r\n   123456,Arcade "
                      "Disc,#:\\GAMES\\ARCADE.ZIP," +
                      date + "\r\n   3,Disc 3,#:\\DIR2\\ONE2.ZIP," + date + "\r\n \r\n -----"),
            std::string::npos)
      << mail;
  EXPECT_EQ(mail.find("2. "), std::string::npos) << mail;
  EXPECT_FALSE(Exists("KESL/SYS1.MSG"));
}

TEST_F(OfflineRequest, APassLeftThroughTheMenuStillHandsItsRequestsOn) {
  Call();
  StartRequestPass("2");
  Request("B", "ARCADE.ZIP");
  Type("Y\r");
  See(testing::kCdListPrompt);
  Type("3\r");
  See(testing::kDirectoriesTitle);
  Type("9\r");  // no such directory: back to the menu, the pass not closed
  BackAtTheMenu();
  EXPECT_FALSE(Exists("KESL/USEROFRL.DAT"));
  LeaveTheDoor();
  EXPECT_EQ(File("KESL/USEROFRL.DAT"), code_ + ".OLR," + kCaller + "," + Today() + "\r\n");
  EXPECT_NE(File("KESL/KEPT.MSG").find("1. JOHN DOE\r\n   123456,Arcade Disc,#:\\GAMES\\ARCADE.ZIP,"),
            std::string::npos);
}

// The whole round: the caller requests an archive of a disc that is in no
// drive the door checks; the sysop serves it with kesl_frs, by caller or by
// disc, the disc in drive E:; at the next call rz receives exactly the copy
// the server made, carrying the board's comment.
class RequestRound : public OfflineRequest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(ByCallerOrByDisc, RequestRound, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "ByCaller" : "ByDisc"; });

TEST_P(RequestRound, RequestedServedAndCollectedAtTheNextCall) {
  const std::string zip = testing::RandomZip(dir_.path() / "scratch", 40000);
  dir_.Write("discs/ARCADE/GAMES/ARCADE.ZIP", zip);
  extraDrives_ = "E: ../discs/ARCADE cdrom\n";
  dir_.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\n" + extraDrives_);
  const std::string number = testing::KeslCdNumber("E:", dir_.path() / "KESL");
  ASSERT_FALSE(number.empty());
  dir_.Write("KESL/DISC2.IDX",
             testing::CrLfLines({"Arcade Disc*CD*" + number + "*C:\\KESL\\LISTS", "GAMESREQ.LST,GAMES,Games directory"}));
  dir_.Write("KESL/LISTS/GAMESREQ.LST", testing::CrLfLines({ListLine("ARCADE.ZIP", zip.size(), "The arcade collection")}));

  Call();
  StartRequestPass("2");
  Request("A", "ARCADE.ZIP");
  Type("N\r");
  BackAtTheMenu();
  LeaveTheDoor();
  ASSERT_EQ(File("KESL/" + code_ + ".OLR"), number + ",Arcade Disc,#:\\GAMES\\ARCADE.ZIP," + Today() + "\r\n");

  // The sysop serves it, by disc or by caller, from drive E:.
  unsetenv("KESL_HOST");
  testing::TmuxSession server({std::string(KESL_BIN_DIR) + "/kesl_frs", "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
  auto wait = [&](const std::string& text) {
    ASSERT_TRUE(server.WaitFor(text, 15000)) << "waiting for " << text << "\n" << server.Capture();
  };
  auto driveE = [&] {
    wait("      E:\\");  // the host map's drives C:, D: and E:, the list's focus on C:
    server.SendKeys({"Down", "Down", "Enter"});
    wait("Your CD is in Drive E:\\ ?");
    server.SendKeys({"Enter"});
  };
  wait("<press TAB> or <click MOUSE>");
  server.SendKeys({"Enter"});
  wait("Process Request by CD Name");
  // Waits for a question and answers it with Enter.
  auto answer = [&](const std::string& text) {
    wait(text);
    server.SendKeys({"Enter"});
  };
  if (GetParam()) {
    server.SendKeys({"u"});
    answer("Process User:");
    answer("Process File Request for JOHN DOE ?");
    driveE();
    answer("File Request:");
    answer("Process 'Arcade Disc-CD' for JOHN DOE ?");
    wait("All Requests Processed in:");
  } else {
    server.SendKeys({"c"});
    driveE();
    answer("CD Title(s):");
    answer("Process 'Arcade Disc-CD' for All Users ?");
    wait("All Requests Processed.");
  }
  server.SendKeys({"Enter"});
  wait("Process Request by User Name");
  server.SendKeys({"M-x"});
  ASSERT_TRUE(server.WaitForEnd(10000)) << server.Capture();

  const std::string served = File("KESL/" + code_ + "/ARCADE.ZIP");
  ASSERT_FALSE(served.empty());
  const std::string copy = (dir_.path() / "KESL" / code_ / "ARCADE.ZIP").string();
  const std::string comment = testing::RunTool({"unzip", "-z", copy}).out;
  EXPECT_NE(comment.find("The Test Board"), std::string::npos) << comment;
  EXPECT_EQ(testing::RunTool({"unzip", "-tq", copy}).status, 0);
  EXPECT_FALSE(Exists("KESL/USEROFRL.DAT"));
  EXPECT_FALSE(Exists("KESL/" + code_ + ".OLR"));
  EXPECT_NE(File("KESL/WAITREQF.DAT").find(std::string(kCaller) + "," + code_ + ".OK,"), std::string::npos);
  EXPECT_NE(File("KESL/KESL_FRS.LOG").find("KESL_FRS v1.0: File C:\\KESL\\" + code_ + "\\ARCADE.ZIP --> OK"),
            std::string::npos);

  // The next call collects it.
  Call();
  Type("F\r");
  See("Do you want DownLoad Requested Files ?");
  Type("Y\r");
  BackAtTheMenu();
  ASSERT_EQ(terminal_->sessions().size(), 1u) << File("KESL/ERRORS01.LOG");
  EXPECT_EQ(File("received/ARCADE.ZIP"), served);
  EXPECT_FALSE(Exists("KESL/" + code_ + ".OK"));
  EXPECT_FALSE(Exists("KESL/WAITREQF.DAT"));
  LeaveTheDoor();
}

TEST_F(OfflineRequest, WaitingFilesSentButTheOneAboveTheAllowance) {
  const std::string oneBytes = RandomBytes(20000, 2);
  const std::string twoBytes = RandomBytes(30000, 3);
  const std::string big = Waiting("BIG.ZIP", RandomBytes(1100000, 1));  // above the allowance of 1000000
  const std::string one = Waiting("ONE.ARJ", oneBytes);
  const std::string two = Waiting("TWO.ARJ", twoBytes);
  dir_.Write("KESL/" + code_ + ".OK", testing::CrLfLines({big, one, two}));
  const std::string waitingLine = std::string(kCaller) + "," + code_ + ".OK,12-30-2026\r\n";
  dir_.Write("KESL/WAITREQF.DAT", waitingLine);

  Call();
  Type("F\r");
  See("Do you want DownLoad Requested Files ?");
  Type("Y\r");
  Sent("Size of this File <\x1b[");
  Sent("Don't forget to DL your", 60000);
  BackAtTheMenu();

  ASSERT_EQ(terminal_->sessions().size(), 2u) << File("KESL/ERRORS01.LOG");
  EXPECT_EQ(File("received/ONE.ARJ"), oneBytes);
  EXPECT_EQ(File("received/TWO.ARJ"), twoBytes);
  EXPECT_FALSE(Exists("received/BIG.ZIP"));
  EXPECT_EQ(File("KESL/" + code_ + ".OK"), big + "\r\n");
  EXPECT_TRUE(Exists("KESL/" + code_ + "/BIG.ZIP"));
  EXPECT_FALSE(Exists("KESL/" + code_ + "/ONE.ARJ"));
  EXPECT_FALSE(Exists("KESL/" + code_ + "/TWO.ARJ"));
  EXPECT_FALSE(Exists("KESL/" + code_ + ".OKT"));
  EXPECT_EQ(File("KESL/WAITREQF.DAT"), waitingLine);  // files still wait
  const std::string activity = File("KESL/DOORS01.LOG");
  EXPECT_NE(activity.find(" KESL v1.2b, ReqFile DL: " + one + "\r\n"), std::string::npos) << activity;
  EXPECT_NE(activity.find(" KESL v1.2b, ReqFile DL: " + two + "\r\n"), std::string::npos) << activity;
  EXPECT_EQ(activity.find("ReqFile DL: " + big), std::string::npos) << activity;
  LeaveTheDoor();
}

TEST_F(OfflineRequest, ACallerWhoCancelsTheDownloadsKeepsTheWaitingFilesListedAndTheAllowance) {
  // Together above the allowance of 1000000: the second is sent only while
  // the first has not been charged.
  const std::string first = Waiting("FIRST.ARJ", RandomBytes(600000, 7));
  const std::string second = Waiting("SECOND.ARJ", RandomBytes(500000, 8));
  const std::string list = testing::CrLfLines({first, second});
  dir_.Write("KESL/" + code_ + ".OK", list);
  const std::string waitingLine = std::string(kCaller) + "," + code_ + ".OK,12-30-2026\r\n";
  dir_.Write("KESL/WAITREQF.DAT", waitingLine);

  Call();
  terminal_->CancelDownloads();  // a terminal without Zmodem gives up on the sender as well
  Type("F\r");
  See("Do you want DownLoad Requested Files ?");
  Type("Y\r");
  Sent("Don't forget to DL your", 60000);
  BackAtTheMenu();

  EXPECT_EQ(terminal_->cancelled(), 2);
  EXPECT_EQ(terminal_->received().find("Size of this File"), std::string::npos);
  EXPECT_EQ(File("KESL/" + code_ + ".OK"), list);
  EXPECT_TRUE(Exists("KESL/" + code_ + "/FIRST.ARJ"));
  EXPECT_TRUE(Exists("KESL/" + code_ + "/SECOND.ARJ"));
  EXPECT_EQ(File("KESL/WAITREQF.DAT"), waitingLine);
  EXPECT_EQ(File("KESL/DOORS01.LOG").find("ReqFile DL:"), std::string::npos) << File("KESL/DOORS01.LOG");
  EXPECT_NE(File("KESL/ERRORS01.LOG").find(" KESL v1.2b: sz ended with exit status "), std::string::npos)
      << File("KESL/ERRORS01.LOG");
  LeaveTheDoor();
}

TEST_F(OfflineRequest, ACallerHangingUpKeepsTheUnsentFilesListed) {
  const std::string sent = Waiting("SENT.ARJ", RandomBytes(20000, 4));
  const std::string cut = Waiting("CUT.ARJ", RandomBytes(600000, 5));
  const std::string later = Waiting("LATER.ARJ", RandomBytes(20000, 6));
  dir_.Write("KESL/" + code_ + ".OK", testing::CrLfLines({sent, cut, later}));
  const std::string waitingLine = std::string(kCaller) + "," + code_ + ".OK,12-30-2026\r\n";
  dir_.Write("KESL/WAITREQF.DAT", waitingLine);

  Call();
  terminal_->HangUpAfter(200000);  // in the middle of the second file
  Type("F\r");
  See("Do you want DownLoad Requested Files ?");
  Type("Y\r");
  ASSERT_TRUE(terminal_->PumpUntil(60000, [&] { return console_->ProgramEnded(); })) << console_->Capture();

  EXPECT_EQ(terminal_->sessions().size(), 2u);
  EXPECT_EQ(File("KESL/" + code_ + ".OK"), cut + "\r\n" + later + "\r\n");
  EXPECT_FALSE(Exists("KESL/" + code_ + "/SENT.ARJ"));
  EXPECT_TRUE(Exists("KESL/" + code_ + "/CUT.ARJ"));
  EXPECT_TRUE(Exists("KESL/" + code_ + "/LATER.ARJ"));
  EXPECT_FALSE(Exists("KESL/" + code_ + ".OKT"));
  EXPECT_EQ(File("KESL/WAITREQF.DAT"), waitingLine);
  const std::string activity = File("KESL/DOORS01.LOG");
  EXPECT_NE(activity.find("ReqFile DL: " + sent + "\r\n"), std::string::npos) << activity;
  EXPECT_EQ(activity.find("ReqFile DL: " + cut), std::string::npos) << activity;
  EXPECT_NE(File("KESL/ERRORS01.LOG").find(" KESL v1.2b: User Dropped Carrier.\r\n"), std::string::npos);
}

TEST_F(OfflineRequest, BusyMarkerTurnsTheCallerAwayAndDecliningDeletesEverything) {
  const std::string one = Waiting("ONE.ARJ", "first");
  const std::string two = Waiting("TWO.ARJ", "second");
  const std::string gone = "C:\\KESL\\" + code_ + "\\GONE.ARJ";  // listed, deleted by hand since
  dir_.Write("KESL/" + code_ + ".OK", testing::CrLfLines({one, gone, two}));
  const std::string otherCaller = "ANN SMITH,1F0.OK,12-29-2026\r\n";
  dir_.Write("KESL/WAITREQF.DAT", std::string(kCaller) + "," + code_ + ".OK,12-30-2026\r\n" + otherCaller);
  std::optional<testing::HeldByAnother> server;
  server.emplace(dir_.path() / "KESL/MUOL.LOK", "the server processes by CD");

  Call();
  Type("F\r");
  Sent("Try Latter, \x1b");
  BackAtTheMenu();
  EXPECT_TRUE(Exists("KESL/" + code_ + ".OK"));
  EXPECT_TRUE(Exists("KESL/" + code_ + "/ONE.ARJ"));

  server.reset();
  fs::remove(dir_.path() / "KESL/MUOL.LOK");
  Type("F\r");
  See("Do you want DownLoad Requested Files ?");
  Type("N\r");
  Sent("OK, in that case, wait until \x1b");
  BackAtTheMenu();
  EXPECT_FALSE(Exists("KESL/" + code_ + ".OK"));
  EXPECT_FALSE(Exists("KESL/" + code_ + "/ONE.ARJ"));
  EXPECT_FALSE(Exists("KESL/" + code_ + "/TWO.ARJ"));
  EXPECT_EQ(File("KESL/WAITREQF.DAT"), otherCaller);
  EXPECT_TRUE(terminal_->sessions().empty());

  // Nothing pending now: the request question comes at once.
  Type("F\r");
  See("Do you want Request Off-Line Files ?");
  Type("N\r");
  BackAtTheMenu();
  LeaveTheDoor();
}

TEST_F(OfflineRequest, AnOldRequestIsReplacedByANewOne) {
  dir_.Write("KESL/" + code_ + ".OLR", "3,Disc 3,#:\\DIR2\\ONE2.ZIP,12-30-2026\r\n");
  const std::string otherRequest = "1F0.OLR,ANN SMITH,12-29-2026\r\n";
  dir_.Write("KESL/USEROFRL.DAT", otherRequest + code_ + ".OLR," + kCaller + ",12-30-2026\r\n");

  Call();
  Type("F\r");
  Sent("Sorry, there are \x1b");
  See("Do you want Request Off-Line Files ?");
  Type("Y\r");
  See("Old Request still waiting.");
  Type("N\r");
  See(testing::kCdListPrompt);
  EXPECT_FALSE(Exists("KESL/" + code_ + ".OLR"));
  EXPECT_EQ(File("KESL/USEROFRL.DAT"), otherRequest);
  Type("2\r");
  Request("B", "ARCADE.ZIP");
  Type("N\r");
  BackAtTheMenu();
  const std::string date = Today();
  EXPECT_EQ(File("KESL/" + code_ + ".OLR"), "123456,Arcade Disc,#:\\GAMES\\ARCADE.ZIP," + date + "\r\n");
  EXPECT_EQ(File("KESL/USEROFRL.DAT"), otherRequest + code_ + ".OLR," + kCaller + "," + date + "\r\n");
  LeaveTheDoor();
}

}  // namespace
}  // namespace kesl
