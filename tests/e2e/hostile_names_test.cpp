// Names from the board's files that could lead off their places, in whole
// calls: a list entry whose name climbs out of its directory, redirects a
// command line or splits into two words, the same name typed for a global
// download and standing in the caller's waiting list, and a disc entry that
// is a symbolic link to a file off the drive. Each is the missing file it
// names: the caller gets the not-found message, the error log its line, and
// no file outside the node directory changes, appears or goes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "door/download_support.h"
#include "exchange/caller_code.h"
#include "support/run_program.h"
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
constexpr char kBoardSettings[] = "the board's settings, as the sysop wrote them\r\n";

// Every file below `root` but the caller's downloads, by relative path.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative.rfind("received", 0) == 0 || entry.is_symlink() || !entry.is_regular_file()) continue;
    files[relative] = ScratchDir::Read(entry.path());
  }
  return files;
}

// What the caller's terminal was sent outside Zmodem, without the ANSI sequences.
std::string Plain(const testing::ZmodemTerminal& terminal) { return testing::PlainText(terminal.received()); }

class HostileNames : public ::testing::TestWithParam<const char*> {
 protected:
  // The board with the hostile name as entry A of the arcade list and in the
  // caller's waiting list, each beside a plain one, and the files the name
  // would reach if it led where it says.
  void Board() {
    const std::string name = GetParam();
    // On the disc before the board takes its CD number.
    dir_.Write("discs/GAMES/KESL.CFG", "a disc file named like the board's settings");
    dir_.Write("discs/GAMES/ARCADE/A KESL.CFG", "a disc file with a blank in its name");
    dir_.Write("discs/GAMES/ARCADE/PLAIN.ARJ", "a plain archive");
    testing::WriteTestBoard(dir_, {.comPort = terminal_.slavePath(), .callerName = kCaller});
    dir_.Write("KESL/LISTS/ARCADE.LST", testing::CrLfLines({ListLine(name, 99, "A name that leads elsewhere"),
                                                            ListLine("PLAIN.ARJ", 15, "A plain archive")}));
    dir_.Write("KESL/" + code_ + "/GOOD.ARJ", "a served file");
    dir_.Write("KESL/" + code_ + "/A KESL.CFG", "a served file with a blank in its name");
    dir_.Write("KESL/" + code_ + ".OK",
               testing::CrLfLines({Waiting(name), Waiting("GOOD.ARJ")}));
    dir_.Write("KESL/WAITREQF.DAT", testing::CrLfLines({std::string(kCaller) + "," + code_ + ".OK,12-30-2026"}));
    settings_ = ScratchDir::Read(dir_.path() / "KESL/KESL.CFG");
  }
  std::string Waiting(const std::string& name) const { return "C:\\KESL\\" + code_ + "\\" + name; }

  void Start() {
    unsetenv("KESL_HOST");
    // Four times as fast a clock: the timed messages pass quickly.
    console_ = std::make_unique<testing::TmuxSession>(
        std::vector<std::string>{"faketime", "-f", "+0 x4", std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"},
        (dir_.path() / "KESL").string(), testing::FaketimeEnvironment());
    See(testing::kCdListPrompt);
    Type("1\r");
    See(testing::kMainMenuTitle);
  }
  void See(const std::string& text, int timeoutMs = 20000) {
    ASSERT_TRUE(terminal_.See(text, timeoutMs)) << "waiting for \"" << text << "\"\n"
                                                << terminal_.screen().Text() << "console:\n" << console_->Capture();
  }
  // Waits until the door has sent text, its color changes left out (a
  // timed message may be gone from the screen again).
  void Sent(const std::string& text, int timeoutMs = 30000) {
    ASSERT_TRUE(terminal_.PumpUntil(timeoutMs, [&] { return Plain(terminal_).find(text) != std::string::npos; }))
        << "waiting for \"" << text << "\" to be sent\n" << terminal_.screen().Text();
  }
  void Type(const std::string& keys) { ASSERT_TRUE(terminal_.Type(keys)); }
  // Waits until the main menu is drawn once more than before.
  void BackAtTheMenu() {
    const std::string title = testing::kMainMenuTitle;
    auto menus = [&] {
      size_t count = 0;
      for (size_t at = 0; (at = terminal_.received().find(title, at)) != std::string::npos; at += title.size())
        ++count;
      return count;
    };
    const size_t before = menus();
    ASSERT_TRUE(terminal_.PumpUntil(60000, [&] { return menus() > before; }))
        << "waiting for the main menu again\n" << terminal_.screen().Text();
  }
  void OpenArcade() {
    Type("C\r");
    See(testing::kDirectoriesTitle);
    Type("1\r");
    See("PLAIN.ARJ");
  }
  static std::string Entry(std::string name, const std::string& letter) {
    name.resize(12, ' ');
    return name + " " + letter;
  }
  std::string File(const std::string& relative) const {
    const fs::path path = dir_.path() / relative;
    return fs::exists(path) ? ScratchDir::Read(path) : "";
  }
  void LeaveTheDoor() {
    Type("R\r");
    See("Please wait");
    ASSERT_TRUE(terminal_.PumpUntil(30000, [&] { return console_->ProgramEnded(); })) << console_->Capture();
  }

  ScratchDir dir_;
  const std::string code_ = exchange::CallerCode(kCaller);
  testing::ZmodemTerminal terminal_{dir_.path() / "received"};
  std::unique_ptr<testing::TmuxSession> console_;
  std::string settings_;
};

INSTANTIATE_TEST_SUITE_P(SeenAndOtherForms, HostileNames,
                         ::testing::Values("..\\KESL.CFG", ">..\\KESL.CFG", "A KESL.CFG", "../KESL.CFG",
                                           "<..\\KESL.CFG", "A|KESL.CFG"));

TEST_P(HostileNames, ListedTypedAndWaitingTheNameIsAMissingFileAndNothingOutsideTheNodeChanges) {
  const std::string name = GetParam();
  Board();
  const std::map<std::string, std::string> before = Tree(dir_.path());
  Start();

  // Z: nothing is listed; the name is reported as the missing file it names.
  OpenArcade();
  Type("Z\r");
  See("to TAG desired Archive");
  Type("A\r");
  Sent("Viewing Error: D:\\ARCADE\\" + name + " Not Exist...");
  BackAtTheMenu();

  // T: refused as a missing file, the letter back; the plain archive is tagged and sent by D.
  OpenArcade();
  Type("T\r");
  See("to TAG desired Archive");
  Type("A\r");
  Sent("Transfering Error: D:\\ARCADE\\" + name + " Not Exist...");
  See(Entry(name, "A"));
  Type("T\r");
  See("to TAG desired Archive");
  Type("B\r");
  See(Entry("PLAIN.ARJ", "<"));
  Type("D\r");
  BackAtTheMenu();
  ASSERT_EQ(terminal_.sessions().size(), 1u) << File("KESL/ERRORS01.LOG");

  // G: typed, the name keeps only the keys the prompt takes, and names nothing.
  Type("G\r");
  See("Archive Name < 1> to DL");
  Type(name + "\r");
  See("Archive Name < 2> to DL");
  Type("\r");
  Sent("Global Download: Seems to be no ");
  BackAtTheMenu();
  EXPECT_EQ(terminal_.sessions().size(), 1u);

  // F: the waiting list's line naming no plain file of the waiting directory is missing; the other is sent.
  Type("F\r");
  See("Do you want DownLoad Requested Files ?");
  Type("Y\r");
  Sent("Transfering Error: " + Waiting(name) + " Not Exist...");
  BackAtTheMenu();
  ASSERT_EQ(terminal_.sessions().size(), 2u) << File("KESL/ERRORS01.LOG");
  LeaveTheDoor();

  EXPECT_EQ(File("received/PLAIN.ARJ"), "a plain archive");
  EXPECT_EQ(File("received/GOOD.ARJ"), "a served file");
  const std::string errors = File("KESL/ERRORS01.LOG");
  EXPECT_NE(errors.find(" KESL v1.2b: D:\\ARCADE\\" + name + " Not Exist.\r\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find(" KESL v1.2b: " + Waiting(name) + " Not Exist.\r\n"), std::string::npos) << errors;

  // Outside the node directory, only the logs and what the call's own steps
  // change are different; the waiting file sent and its list are gone.
  const std::map<std::string, std::string> after = Tree(dir_.path());
  EXPECT_EQ(File("KESL/KESL.CFG"), settings_);
  for (const auto& [path, content] : before) {
    SCOPED_TRACE(path);
    if (path == "KESL/" + code_ + "/GOOD.ARJ" || path == "KESL/" + code_ + ".OK" || path == "KESL/WAITREQF.DAT") {
      EXPECT_EQ(after.count(path), 0u);
      continue;
    }
    if (path == "NODE1/DOOR.SYS" || path == "KESL/CDLIST.CFG") continue;  // written back; the CD check's
    ASSERT_EQ(after.count(path), 1u);
    EXPECT_EQ(after.at(path), content);
  }
  for (const auto& [path, content] : after) {
    if (before.count(path) || path.rfind("KESL/NODE01/", 0) == 0) continue;
    EXPECT_TRUE(path == "KESL/DOORS01.LOG" || path == "KESL/ERRORS01.LOG" || path.rfind("KESL/LAST10C.", 0) == 0 ||
                path.rfind("KESL/LOCKS/", 0) == 0)  // the logs, the last callers, the exchange files' locks
        << "new: " << path;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "KESL/NODE01/PLAIN.ARJ"));
}

// A disc entry that is a link to a file off the drive: DIR does not list it
// (the CD number stays), the tag's copy finds no file, global download
// finds none, and nothing of the file reaches the caller.
TEST(DiscLinks, ALinkLeadingOffTheDriveIsNotListedNotFoundAndNotSent) {
  ScratchDir dir;
  testing::ZmodemTerminal terminal(dir.path() / "received");
  dir.Write("outside/shadow", "root:secret:19000:0:99999:7:::\n");
  testing::WriteTestBoard(dir, {.comPort = terminal.slavePath(), .callerName = kCaller});
  const std::string number = testing::RunProgram("kesl_cd", {"D:"}, {"KESL_HOST=" + (dir.path() / "KESL/KESLHOST.CFG").string()}).out;
  fs::create_symlink(dir.path() / "outside/shadow", dir.path() / "discs/GAMES/SHADOW.ZIP");
  fs::create_symlink(dir.path() / "outside/shadow", dir.path() / "discs/GAMES/ARCADE/SHADOW.ZIP");
  EXPECT_EQ(testing::RunProgram("kesl_cd", {"D:"}, {"KESL_HOST=" + (dir.path() / "KESL/KESLHOST.CFG").string()}).out,
            number);
  dir.Write("KESL/LISTS/ARCADE.LST", testing::CrLfLines({ListLine("SHADOW.ZIP", 31, "A link off the disc"),
                                                        ListLine(testing::ArchiveName(1), 9, "Arcade game 1")}));

  unsetenv("KESL_HOST");
  testing::TmuxSession console({"faketime", "-f", "+0 x4", std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"},
                               (dir.path() / "KESL").string(), testing::FaketimeEnvironment());
  auto see = [&](const std::string& text) {
    ASSERT_TRUE(terminal.See(text, 20000)) << "waiting for \"" << text << "\"\n" << terminal.screen().Text();
  };
  auto sent = [&](const std::string& text) {
    ASSERT_TRUE(terminal.PumpUntil(30000, [&] { return Plain(terminal).find(text) != std::string::npos; }))
        << "waiting for \"" << text << "\" to be sent\n" << terminal.screen().Text();
  };
  see(testing::kCdListPrompt);
  ASSERT_TRUE(terminal.Type("1\r"));
  see(testing::kMainMenuTitle);
  ASSERT_TRUE(terminal.Type("C\r"));
  see(testing::kDirectoriesTitle);
  ASSERT_TRUE(terminal.Type("1\r"));
  see("SHADOW.ZIP");
  ASSERT_TRUE(terminal.Type("T\r"));
  see("to TAG desired Archive");
  ASSERT_TRUE(terminal.Type("A\r"));
  see("SHADOW.ZIP   <");
  ASSERT_TRUE(terminal.Type("D\r"));
  sent("Transfering Error: D:\\ARCADE\\SHADOW.ZIP Not Exist...");
  see(testing::kMainMenuTitle);
  ASSERT_TRUE(terminal.Type("G\r"));
  see("Archive Name < 1> to DL");
  ASSERT_TRUE(terminal.Type("SHADOW.ZIP\r"));
  see("Archive Name < 2> to DL");
  ASSERT_TRUE(terminal.Type("\r"));
  sent("Global Download: Seems to be no SHADOW.ZIP here...");
  ASSERT_TRUE(terminal.Type("R\r"));
  see("Please wait");
  ASSERT_TRUE(terminal.PumpUntil(30000, [&] { return console.ProgramEnded(); })) << console.Capture();

  EXPECT_TRUE(terminal.sessions().empty());
  EXPECT_FALSE(fs::exists(dir.path() / "received/SHADOW.ZIP"));
  EXPECT_EQ(terminal.received().find("root:secret"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "KESL/NODE01/SHADOW.ZIP"));
  EXPECT_EQ(ScratchDir::Read(dir.path() / "outside/shadow"), "root:secret:19000:0:99999:7:::\n");
  EXPECT_NE(ScratchDir::Read(dir.path() / "KESL/ERRORS01.LOG").find(" KESL v1.2b: D:\\ARCADE\\SHADOW.ZIP Not Exist.\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kesl
