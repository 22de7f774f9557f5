// Global download: numbered name prompts into DL.LST, each name looked for
// directory by directory in the index's order, the first match copied,
// commented (the real raventol) and sent (DSZ scripted on the door's
// command recorder, which keeps what it was given), the time and allowance stop, names found nowhere, failed
// copies, names that cannot leave their directories, and a local call.
#include "door/global_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/download_support.h"
#include "door/watched_line.h"
#include "host/caller_line.h"
#include "host/caller_line_signals.h"
#include "link/input.h"
#include "support/caller_pty.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/vterm_screen.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kComment = testing::kBoardComment;
using testing::kEmptyZip;

int Count(const std::string& text, const std::string& part) { return testing::CountOf(text, part); }

// Disc E: with directories DIR1 ... DIRn in the order of its index CD07.IDX,
// selected as CD 1 of 3; a remote caller at 2400 bits per second (14400
// bytes a minute) with an hour left and the node directory NODE01.
class GlobalBench {
 public:
  explicit GlobalBench(int directories) {
    door::Door& door = f.door();
    f.kitFixture().map().SetDrive('E', f.dir().str() + "/CD", true);
    std::vector<std::string> index = {"Games CD * CD * 7 * " + f.dir().str()};
    for (int d = 1; d <= directories; ++d) {
      const std::string n = std::to_string(d);
      fs::create_directories(f.dir().path() / ("CD/DIR" + n));
      index.push_back("DIR" + n + ".LST,DIR" + n + ",Directory " + n);
    }
    f.WriteLines("CD07.IDX", index);
    fs::create_directory(f.dir().path() / "NODE01");
    door.settings.cdCount = 3;
    door.settings.zipCommentFile = f.dir().str() + "/COMMENT.TXT";
    f.dir().Write("COMMENT.TXT", kComment);
    door.call.selectedCd = 1;
    door.call.currentCd = {"E:\\", "DL", "Games CD", "CD07.IDX", "", ""};
    door.call.nodeDir = "\\NODE01";
    door.call.byteLimit = 10'000'000;
    door.call.requestedBytes = 777;
    f.kit().state.endMinute = 12 * 60 + 60;  // the fake clock stands at 12:00
    f.kit().state.inputBuffer = "G";         // the main menu's key
    // The sender delivers every file; `sent` keeps each one's bytes by name.
    f.commands().Script("DSZ", [this](const std::vector<std::string>& arguments) {
      const testing::FileToSend file = testing::SenderFile(f, arguments);
      sent[file.name] = file.bytes;
      return testing::Ran(0);
    });
  }

  void OnDisc(int directory, const std::string& name, const std::string& bytes) const {
    f.dir().Write("CD/DIR" + std::to_string(directory) + "/" + name, bytes);
  }
  void Run(const std::string& typed) {
    f.kitFixture().Type(typed);
    door::GlobalDownload(f.door());
  }

  std::string Plain() const { return testing::PlainText(line.sent()); }
  std::string CopyPath(const std::string& name) const { return f.dir().str() + "\\NODE01\\" + name; }
  // The port number is written with its sign's place, as the door writes numbers.
  std::string SenderCall(const std::string& name) const { return "DSZ port  1 ha both sz -r " + CopyPath(name); }
  std::vector<std::string> SenderCalls() { return f.commands().LinesOf("DSZ"); }
  bool InNode(const std::string& name) const { return fs::exists(f.dir().path() / "NODE01" / name); }

  testing::DoorFixture f;
  testing::WatchedLine& line = testing::WatchedLine::Install(f);
  std::map<std::string, std::string> sent;  // what the scripted sender was given, by name
};

TEST(GlobalDownload, EachNameIsSentFromTheFirstDirectoryHoldingIt) {
  GlobalBench bench(5);
  testing::DoorFixture& f = bench.f;
  bench.OnDisc(2, "ARCADE.ZIP", kEmptyZip);
  bench.OnDisc(5, "ARCADE.ZIP", "the copy in directory 5");
  bench.OnDisc(1, "TOOL.ARJ", "ARJ bytes");
  bench.Run("arcade.zip\rTool.arj\r\r");

  EXPECT_EQ(f.Read("NODE01/DL.LST"), "ARCADE.ZIP\r\nTOOL.ARJ\r\n");
  const std::string sent = bench.Plain();
  for (const char* number : {"< 1>", "< 2>", "< 3>"})
    EXPECT_EQ(Count(sent, std::string("Archive Name ") + number + " to DL, <Enter for Start>: "), 1) << number;
  // ARCADE.ZIP: directories 1 and 2; TOOL.ARJ: directory 1.
  EXPECT_EQ(Count(sent, "<Dir:  1>"), 2);
  EXPECT_EQ(Count(sent, "<Dir:  2>"), 1);
  EXPECT_EQ(Count(sent, "<Dir:  3>"), 0);
  EXPECT_EQ(bench.SenderCalls(),
            (std::vector<std::string>{bench.SenderCall("ARCADE.ZIP"), bench.SenderCall("TOOL.ARJ")}));
  // The ZIP archive from directory 2 went out with the board's comment, the ARJ as it is.
  EXPECT_EQ(bench.sent["ARCADE.ZIP"], kEmptyZip.substr(0, 20) + std::string("\x18\0", 2) + kComment);
  EXPECT_EQ(bench.sent["TOOL.ARJ"], "ARJ bytes");
  EXPECT_EQ(Count(sent, "Attaching Comment to " + bench.CopyPath("ARCADE.ZIP") + " ...      "), 1);
  EXPECT_EQ(Count(sent, "Attaching Comment to "), 1);
  EXPECT_EQ(Count(sent, "Starting Zmodem DownLoad of " + bench.CopyPath("TOOL.ARJ") + " ..."), 1);
  // The allowance is charged with each copy's size as it was before the comment.
  EXPECT_EQ(f.door().call.byteLimit, 10'000'000 - static_cast<int32_t>(kEmptyZip.size()) - 9);
  EXPECT_EQ(f.door().call.requestedBytes, 0);
  const std::string activity = f.ActivityLog();
  EXPECT_LT(activity.find(" KESL v1.2b, GlobalDownLoad: " + bench.CopyPath("ARCADE.ZIP") + "\r\n"),
            activity.find(" KESL v1.2b, GlobalDownLoad: " + bench.CopyPath("TOOL.ARJ") + "\r\n"));
  EXPECT_EQ(Count(activity, "# 12-31-2026 12:00:"), 2) << activity;
  EXPECT_FALSE(bench.InNode("ARCADE.ZIP"));  // a remote caller's copies are deleted
  EXPECT_FALSE(bench.InNode("TOOL.ARJ"));
  EXPECT_EQ(Count(sent, "Seems to be no"), 0);
  EXPECT_EQ(f.kit().state.inputBuffer, "");
  EXPECT_EQ(fs::current_path(), f.dir().path());
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 0);
}

TEST(GlobalDownload, AFileTheSenderDidNotDeliverIsNeitherChargedNorLogged) {
  GlobalBench bench(1);
  testing::DoorFixture& f = bench.f;
  f.commands().Script("DSZ", [](const std::vector<std::string>&) { return testing::Ran(1); });  // the caller aborted
  bench.OnDisc(1, "TOOL.ARJ", "ARJ bytes");
  bench.Run("TOOL.ARJ\r\r");

  EXPECT_EQ(Count(bench.Plain(), "Starting Zmodem DownLoad of " + bench.CopyPath("TOOL.ARJ")), 1);
  EXPECT_EQ(f.door().call.byteLimit, 10'000'000);
  EXPECT_EQ(Count(f.ActivityLog(), "GlobalDownLoad:"), 0) << f.ActivityLog();
  EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: DSZ ended with exit status 1.\r\n"), std::string::npos) << f.ErrorLog();
  EXPECT_FALSE(bench.InNode("TOOL.ARJ"));  // a remote caller's copy goes all the same
}

TEST(GlobalDownload, ANameFoundNowhereShowsEveryDirectoryAndTheNextNameIsTried) {
  GlobalBench bench(4);
  bench.OnDisc(3, "FOUND.ARJ", "here");
  bench.Run("NOWHERE.ZIP\rFOUND.ARJ\r\r");

  const std::string sent = bench.Plain();
  // NOWHERE.ZIP: directories 1 to 4; FOUND.ARJ: 1 to 3.
  const int shown[] = {2, 2, 2, 1};
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(Count(sent, "<Dir:  " + std::to_string(d) + ">"), shown[d - 1]) << d;
  EXPECT_LT(sent.find("<Dir:  4>"), sent.find("Global Download: Seems to be no NOWHERE.ZIP here..."));
  EXPECT_EQ(Count(sent, "Seems to be no"), 1);
  EXPECT_EQ(bench.SenderCalls(), std::vector<std::string>{bench.SenderCall("FOUND.ARJ")});
}

TEST(GlobalDownload, AFileBeyondTheTimeOrAllowanceEndsTheDownload) {
  struct Case {
    const char* what;
    int32_t byteLimit;
    int minutesLeft;
    const char* message;
  } cases[] = {
            // Measured against what the first file left: 30000 would have passed the allowance as it began.
      {"allowance", 30'000, 60, "Size of this File < 30000> exceeded Remaining Bytes < 29950>"},
      {"time", 10'000'000, 2, "Transfer Time < 2.08> exceeded Remaining Time < 2>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalBench bench(2);
    testing::DoorFixture& f = bench.f;
    f.door().call.byteLimit = c.byteLimit;
    f.kit().state.endMinute = 12 * 60 + c.minutesLeft;
    bench.OnDisc(1, "SMALL.ARJ", std::string(50, 's'));
    bench.OnDisc(2, "LARGE.ARJ", std::string(30'000, 'l'));
    bench.OnDisc(1, "LATER.ARJ", std::string(50, 'e'));
    bench.Run("SMALL.ARJ\rLARGE.ARJ\rLATER.ARJ\r\r");

    const std::string sent = bench.Plain();
    EXPECT_EQ(bench.SenderCalls(), std::vector<std::string>{bench.SenderCall("SMALL.ARJ")});
    EXPECT_EQ(Count(sent, c.message), 1) << sent;
    EXPECT_EQ(f.door().call.byteLimit, c.byteLimit - 50);  // the first file only
    EXPECT_FALSE(bench.InNode("LARGE.ARJ"));
    EXPECT_EQ(Count(f.ActivityLog(), "GlobalDownLoad:"), 1);
    EXPECT_EQ(Count(sent, "<Dir:  "), 1 + 2);  // LATER.ARJ is not looked for
    EXPECT_EQ(f.Read("NODE01/DL.LST"), "SMALL.ARJ\r\nLARGE.ARJ\r\nLATER.ARJ\r\n");  // it stays
    EXPECT_EQ(fs::current_path(), f.dir().path());
  }
}

TEST(GlobalDownload, AFailedCopyIsLoggedAndTheSearchGoesOn) {
  struct Case {
    int directories;
    bool notFound;  // the last directory did not hold the name
  } cases[] = {{2, false}, {3, true}};
  for (const Case& c : cases) {
    GlobalBench bench(c.directories);
    testing::DoorFixture& f = bench.f;
    bench.OnDisc(1, "GAME.ARJ", "one");
    bench.OnDisc(2, "GAME.ARJ", "two");
    fs::create_directory(f.dir().path() / "NODE01/GAME.ARJ");  // no copy can be made there
    bench.Run("GAME.ARJ\r\r");

    const std::string label = std::to_string(c.directories) + " directories";
    const std::string sent = bench.Plain();
    EXPECT_EQ(Count(sent, "Transfering Error: " + bench.CopyPath("GAME.ARJ") + " Not Exist...    "), 2) << label;
    const std::string errors = f.ErrorLog();
    EXPECT_NE(errors.find(" KESL v1.2b: E:\\DIR1\\GAME.ARJ Not Exist.\r\n"), std::string::npos) << label;
    EXPECT_NE(errors.find(" KESL v1.2b: E:\\DIR2\\GAME.ARJ Not Exist.\r\n"), std::string::npos) << label;
    EXPECT_EQ(Count(sent, "Seems to be no GAME.ARJ here..."), c.notFound ? 1 : 0) << label;
    EXPECT_TRUE(bench.SenderCalls().empty()) << label;
  }
}

TEST(GlobalDownload, NoNameTypedOrNoCdSelected) {
  struct Case {
    int selectedCd;
    const char* message;
    bool oldListDeleted;
  } cases[] = {
      {1, "User aborted Global Download...                   ", true},
      {0, "You didn't select any available CD... ", false},
      {4, "You didn't select any available CD... ", false},  // above the CD count
  };
  for (const Case& c : cases) {
    GlobalBench bench(2);
    testing::DoorFixture& f = bench.f;
    f.WriteLines("NODE01/DL.LST", {"OLD.ZIP"});
    f.door().call.selectedCd = static_cast<int16_t>(c.selectedCd);
    bench.Run("\r");

    const std::string label = "CD " + std::to_string(c.selectedCd);
    const std::string sent = bench.Plain();
    EXPECT_EQ(Count(sent, c.message), 1) << label;
    EXPECT_EQ(bench.InNode("DL.LST"), !c.oldListDeleted) << label;
    EXPECT_EQ(Count(sent, "Archive Name"), c.oldListDeleted ? 1 : 0) << label;
    EXPECT_EQ(link::RemoteWaiting(f.kit()), c.oldListDeleted ? 0 : 1) << label;
    EXPECT_TRUE(bench.SenderCalls().empty()) << label;
    EXPECT_EQ(fs::current_path(), f.dir().path()) << label;
  }
}

TEST(GlobalDownload, NamesThatWouldLeaveTheirDirectoriesFindNothing) {
  GlobalBench bench(1);
  testing::DoorFixture& f = bench.f;
  f.dir().Write("CD/SECRET.ZIP", "above the directory");
  f.dir().Write("CD/DIR1/.HIDDEN", "a dot file");
  // "\" , "/" and ":" are not accepted at the prompt: "..\SECRET.ZIP" arrives as "..SECRET.ZIP".
  bench.Run("..\r.\r..\\SECRET.ZIP\r.HIDDEN\rE:/DIR1\r\r");

  EXPECT_EQ(f.Read("NODE01/DL.LST"), "..\r\n.\r\n..SECRET.ZIP\r\n.HIDDEN\r\nEDIR1\r\n");
  const std::string sent = bench.Plain();
  for (const char* name : {"..", ".", "..SECRET.ZIP", ".HIDDEN", "EDIR1"})
    EXPECT_EQ(Count(sent, std::string("Seems to be no ") + name + " here..."), 1) << name;
  EXPECT_TRUE(bench.SenderCalls().empty());
  int nodeFiles = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(f.dir().path() / "NODE01")) {
    EXPECT_EQ(entry.path().filename(), "DL.LST");
    ++nodeFiles;
  }
  EXPECT_EQ(nodeFiles, 1);
}

TEST(GlobalDownload, IndexDirectoriesLeadingUpOffTheirPlaceHoldNoFile) {
  GlobalBench bench(1);
  testing::DoorFixture& f = bench.f;
  f.dir().Write("CD/ROOT.ARJ", "the root's, above every directory");
  bench.OnDisc(1, "ROOT.ARJ", "directory 1's");
  f.WriteLines("CD07.IDX", {"Games CD * CD * 7 * " + f.dir().str(), "DIR1.LST,..,Above the disc",
                            "DIR1.LST,DIR1\\..\\..,Above again", "DIR1.LST,DIR1,Directory 1"});
  bench.Run("ROOT.ARJ\r\r");

  EXPECT_EQ(bench.sent["ROOT.ARJ"], "directory 1's");
  EXPECT_EQ(Count(bench.Plain(), "<Dir:  3>"), 1);
  EXPECT_EQ(Count(bench.Plain(), "Seems to be no"), 0);
}

TEST(GlobalDownload, ACallerHangingUpDuringATransferLeavesNoCopy) {
  GlobalBench bench(1);
  testing::DoorFixture& f = bench.f;
  // The caller is gone while the sender runs: the board's hang-up signal reaches the door.
  f.commands().Script("DSZ", [](const std::vector<std::string>&) {
    testing::BoardHangsUp();
    return testing::Ran(0);
  });
  bench.OnDisc(1, "ONE.ZIP", kEmptyZip);
  bench.OnDisc(1, "TWO.ARJ", "2");
  f.kitFixture().Type("ONE.ZIP\rTWO.ARJ\r\r");

  EXPECT_THROW(door::GlobalDownload(f.door()), link::DoorEnded);
  host::ClearHangUpForTesting();

  EXPECT_EQ(bench.SenderCalls(), std::vector<std::string>{bench.SenderCall("ONE.ZIP")});
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(f.dir().path() / "NODE01"))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, std::vector<std::string>{"DL.LST"});  // the commented copy is gone
  EXPECT_EQ(f.kit().state.baudRate, 1);                 // ended as any carrier loss
}

TEST(GlobalDownload, PlainFileNames) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"ARCADE.ZIP", true}, {"A", true}, {"~$%&!#`-_.X1", true}, {"NAME.", true},
      {"", false}, {".", false}, {"..", false}, {"...", false}, {".HIDDEN", false},
      {"A\\B", false}, {"A/B", false}, {"E:X", false}, {"A B", false}, {"ARCADEGAMES.ZIP", false},
      {"A..ZIP", false}, {"GAME..", false}, {">KESL.CFG", false}, {"A|B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(door::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(GlobalDownload, ALocalCallSendsOnPortOneAndKeepsTheCopy) {
  GlobalBench bench(1);
  testing::DoorFixture& f = bench.f;
  f.kit().state.connectRate = 0;  // a local call
  f.kit().state.portNumber = 3;
  bench.OnDisc(1, "GAME.ARJ", "game");
  bench.Run("GAME.ARJ\r\r");

  EXPECT_EQ(bench.SenderCalls(), std::vector<std::string>{bench.SenderCall("GAME.ARJ")});
  EXPECT_EQ(f.Read("NODE01/GAME.ARJ"), "game");
}

// A whole call on the test board (the caller on a pty, the door under
// faketime at four times the clock's speed): the main menu's G and T.
TEST(GlobalDownload, KeysGAndTOfTheMainMenuInAWholeCall) {
  testing::ScratchDir dir;
  testing::CallerPty pty;
  testing::WriteTestBoard(dir, {.comPort = pty.slavePath()});
  unsetenv("KESL_HOST");
  testing::TmuxSession console({"faketime", "-f", "+0 x4", std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"},
                               (dir.path() / "KESL").string(), testing::FaketimeEnvironment());
  // Whether the caller's screen comes to show text.
  auto see = [&](const std::string& text) { return pty.Pump(15000, text); };
  auto type = [&](const std::string& keys) {
    pty.Pump(150);  // the prompt before is ready for the keys
    ASSERT_TRUE(pty.Type(keys));
  };
  ASSERT_TRUE(see(testing::kCdListPrompt)) << pty.screen().Text();
  type("1\r");
  ASSERT_TRUE(see(testing::kMainMenuTitle)) << pty.screen().Text();

  type("G\r");
  ASSERT_TRUE(see("Archive Name < 1> to DL, <Enter for Start>:")) << pty.screen().Text();
  type("nosuch.zip\r");
  ASSERT_TRUE(see("Archive Name < 2> to DL, <Enter for Start>:")) << pty.screen().Text();
  type("\r");
  ASSERT_TRUE(see("Global Download: Seems to be no NOSUCH.ZIP here...")) << pty.screen().Text();
  ASSERT_TRUE(see(testing::kMainMenuTitle)) << pty.screen().Text();
  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "KESL/NODE01/DL.LST"), "NOSUCH.ZIP\r\n");

  type("T\r");
  ASSERT_TRUE(see("Enter TEXT <Max. 8 Char> to Search, <Enter for Abort>:")) << pty.screen().Text();
  type("number\r");
  ASSERT_TRUE(see("GAME0005.ZIP E")) << pty.screen().Text();  // the fifth match, on row 8
  EXPECT_EQ(pty.screen().RowText(8).substr(0, 14), "GAME0005.ZIP E");
  EXPECT_NE(pty.received().find("<End of Search>"), std::string::npos);
  EXPECT_NE(pty.received().find("Files found:"), std::string::npos);
  type("\r");
  ASSERT_TRUE(see(testing::kMainMenuTitle)) << pty.screen().Text();
  type("R\r");
  ASSERT_TRUE(see("Please wait")) << pty.screen().Text();
  EXPECT_TRUE(console.WaitForEnd(20000));
}

}  // namespace
}  // namespace kesl
