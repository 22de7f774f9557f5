// The file work of whole calls: tags, the tag list, the archive view, the
// download of tagged files, global download and the description search,
// with the caller's terminal on a pty handing each Zmodem session to a real
// rz. Files put on the disc are there before the test board takes its CD
// number, so the disc in drive D: is found.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/zmodem_terminal.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::ListLine;
using testing::RunTool;
using testing::ScratchDir;

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class FileWork : public ::testing::Test {
 protected:
  // A file of the disc in drive D:, written before the board takes the disc's CD number.
  std::string OnDisc(const std::string& relative, std::string bytes) {
    dir_.Write("discs/GAMES/" + relative, bytes);
    return bytes;
  }
  void Board(testing::BoardOptions options) {
    options.comPort = terminal_.slavePath();
    testing::WriteTestBoard(dir_, options);
  }
  // A list file of the board's list directory (on drive C:, not part of the CD number).
  void List(const std::string& name, const std::vector<std::string>& lines) {
    dir_.Write("KESL/LISTS/" + name, testing::CrLfLines(lines));
  }
  void Start() {
    unsetenv("KESL_HOST");
    console_ = std::make_unique<testing::TmuxSession>(
        std::vector<std::string>{std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
    See(testing::kCdListPrompt);
    Type("1\r");
    See(testing::kMainMenuTitle);
  }
  void See(const std::string& text, int timeoutMs = 20000) {
    ASSERT_TRUE(terminal_.See(text, timeoutMs)) << "waiting for \"" << text << "\"\n"
                                                << terminal_.screen().Text() << "console:\n" << console_->Capture();
  }
  // Waits until the door has sent text (a message may be gone from the screen again).
  void Sent(const std::string& text, int timeoutMs = 20000) {
    ASSERT_TRUE(terminal_.PumpUntil(timeoutMs, [&] { return terminal_.received().find(text) != std::string::npos; }))
        << "waiting for \"" << text << "\" to be sent\n" << terminal_.screen().Text();
  }
  void Type(const std::string& keys) { ASSERT_TRUE(terminal_.Type(keys)); }
  // From the main menu to the file list of directory n.
  void OpenDirectory(int n, const std::string& firstEntry) {
    Type("C\r");
    See(testing::kDirectoriesTitle);
    Type(std::to_string(n) + "\r");
    See(firstEntry);
  }
  // T and the letter; waits for the letter's mark.
  void Tag(const std::string& letter, const std::string& name) {
    Type("T\r");
    See("to TAG desired Archive");
    Type(letter + "\r");
    See(Entry(name, "<"));
  }
  // A file list entry as shown: the name in its 12 places, a blank, the letter.
  static std::string Entry(std::string name, const std::string& letter) {
    name.resize(12, ' ');
    return name + " " + letter;
  }
  std::string At(int row, int col, size_t n) const {
    std::string text = terminal_.screen().RowText(row);
    text.resize(80, ' ');
    return text.substr(col - 1, n);
  }
  std::string File(const std::string& relative) const {
    fs::path path = dir_.path() / relative;
    return fs::exists(path) ? ScratchDir::Read(path) : "";
  }
  std::string Received(const std::string& name) const { return File("received/" + name); }
  void LeaveTheDoor() {
    Type("R\r");
    See("Please wait");
    ASSERT_TRUE(terminal_.PumpUntil(30000, [&] { return console_->ProgramEnded(); })) << console_->Capture();
  }

  ScratchDir dir_;
  testing::ZmodemTerminal terminal_{dir_.path() / "received"};
  std::unique_ptr<testing::TmuxSession> console_;
};

TEST_F(FileWork, ThreeTagsSentTheZipCommentedTheArjAsItIsTheMissingOneLogged) {
  const std::string arj = OnDisc("ARCADE/PACKED.ARJ", RandomBytes(40000, 3));
  Board({});
  // Archive 1 becomes a real ZIP, rewritten in place so that its directory keeps its time.
  const std::string zip = testing::RandomZip(dir_.path() / "scratch", 60000);
  fs::path discZip = dir_.path() / "discs/GAMES/ARCADE" / testing::ArchiveName(1);
  {
    std::FILE* f = std::fopen(discZip.c_str(), "r+b");
    std::fwrite(zip.data(), 1, zip.size(), f);
    std::fclose(f);
  }
  List("ARCADE.LST", {ListLine(testing::ArchiveName(1), zip.size(), "A real ZIP archive"),
                      ListLine("PACKED.ARJ", arj.size(), "An ARJ archive"),
                      ListLine("GONE.ZIP", 1000, "Listed but not on the disc")});
  Start();

  // Z on the ZIP: its listing, then back to the menu.
  OpenDirectory(1, "GONE.ZIP");
  Type("Z\r");
  See("to TAG desired Archive");
  Type("A\r");
  See("DATA.BIN");
  Type("y");  // the view takes the paging keys only
  See(testing::kMainMenuTitle);

  OpenDirectory(1, "GONE.ZIP");
  Tag("A", testing::ArchiveName(1));
  Tag("B", "PACKED.ARJ");
  Tag("C", "GONE.ZIP");
  Type("V\r");
  See("TAGGED FILES");
  See("Total for DL:");
  EXPECT_NE(At(4, 11, 12).find(testing::ArchiveName(1)), std::string::npos) << terminal_.screen().Text();
  EXPECT_NE(At(6, 11, 12).find("GONE.ZIP"), std::string::npos) << terminal_.screen().Text();
  Type("G\r");
  See(testing::kMainMenuTitle);

  OpenDirectory(1, "GONE.ZIP");
  Type("D\r");
  See(testing::kMainMenuTitle, 60000);
  ASSERT_EQ(terminal_.sessions().size(), 2u) << File("KESL/ERRORS01.LOG");

  fs::path receivedZip = dir_.path() / "received" / testing::ArchiveName(1);
  EXPECT_EQ(RunTool({"unzip", "-tq", receivedZip.string()}).status, 0);
  EXPECT_EQ(RunTool({"unzip", "-z", receivedZip.string()}).out,
            "Archive:  " + receivedZip.string() + "\nThe Test Board\n");
  // Byte for byte the disc's archive, but for the comment at its end.
  std::string got = Received(testing::ArchiveName(1));
  EXPECT_EQ(got.substr(0, zip.size() - 2), zip.substr(0, zip.size() - 2));
  EXPECT_EQ(Received("PACKED.ARJ"), arj);
  EXPECT_FALSE(fs::exists(dir_.path() / "received/GONE.ZIP"));
  EXPECT_NE(File("KESL/ERRORS01.LOG").find(" KESL v1.2b: D:\\ARCADE\\GONE.ZIP Not Exist.\r\n"), std::string::npos)
      << File("KESL/ERRORS01.LOG");
  for (const char* left : {"TAGED.LST", "TAGED.NUM", "PACKED.ARJ"})
    EXPECT_FALSE(fs::exists(dir_.path() / "KESL/NODE01" / left)) << left;
  LeaveTheDoor();
}

TEST_F(FileWork, TimeRefusalAndTheTagListAfterTwoDeletions) {
  Board({.entries = 3});
  List("ARCADE.LST", {ListLine("HUGE.ZIP", 9999999, "Longer to send than the caller has"),
                      ListLine(testing::ArchiveName(1), 9, "First"), ListLine(testing::ArchiveName(2), 9, "Second"),
                      ListLine(testing::ArchiveName(3), 9, "Third")});
  Start();
  OpenDirectory(1, testing::ArchiveName(3));
  Type("T\r");
  See("to TAG desired Archive");
  Type("A\r");
  Sent("exceeded Remaining Time <");
  See(Entry("HUGE.ZIP", "A"));  // the letter back
  Tag("B", testing::ArchiveName(1));
  Tag("C", testing::ArchiveName(2));
  Tag("D", testing::ArchiveName(3));

  Type("V\r");
  See("TAGGED FILES");
  See("Total for DL:  27 Bytes");  // the refused tag counts nowhere
  Type("1\r");
  Type("1\r");
  See("Total for DL:  9 Bytes");
  EXPECT_NE(At(4, 11, 12).find(testing::ArchiveName(3)), std::string::npos) << terminal_.screen().Text();
  EXPECT_EQ(At(5, 11, 26), std::string(26, ' '));
  EXPECT_EQ(File("KESL/NODE01/TAGED.NUM").substr(0, 4), " 1  ");
  Type("G\r");
  See(testing::kMainMenuTitle);
  LeaveTheDoor();
}

TEST_F(FileWork, TheTwentyNinthTagIsRefused) {
  Board({.entries = 29});
  Start();
  OpenDirectory(1, testing::ArchiveName(14));
  const std::string letters = "ABCDEFGHIJKLMN";
  for (int page = 0; page < 2; ++page) {
    for (int i = 0; i < 14; ++i) Tag(letters.substr(i, 1), testing::ArchiveName(page * 14 + i + 1));
    Type("\r");
    See(testing::ArchiveName(page * 14 + 15));
  }
  Type("T\r");
  See("to TAG desired Archive");
  Type("A\r");
  Sent("Maximum number of Taged Files is 28...");
  See(Entry(testing::ArchiveName(29), "A"));
  EXPECT_EQ(File("KESL/NODE01/TAGED.NUM").substr(0, 4), " 28 ");
  Type("M\r");
  See(testing::kMainMenuTitle);
  LeaveTheDoor();
}

TEST_F(FileWork, GlobalDownloadTakesTheFirstDirectoryAndStopsAtTheAllowance) {
  const std::string fromTwo = OnDisc("DIR2/DUP.ARJ", RandomBytes(3000, 2));
  OnDisc("DIR5/DUP.ARJ", RandomBytes(3000, 5));
  OnDisc("DIR3/BIG.ARJ", RandomBytes(1100000, 7));  // above what a level-20 caller may take
  OnDisc("DIR4/LAST.ARJ", RandomBytes(100, 4));
  Board({.securityLevel = 20, .directories = 6});
  Start();
  Type("G\r");
  See("Archive Name < 1> to DL");
  Type("dup.arj\r");
  See("Archive Name < 2> to DL");
  Type("big.arj\r");
  See("Archive Name < 3> to DL");
  Type("last.arj\r");
  See("Archive Name < 4> to DL");
  Type("\r");
  Sent("Size of this File <", 60000);
  See(testing::kMainMenuTitle, 60000);

  ASSERT_EQ(terminal_.sessions().size(), 1u);
  EXPECT_EQ(Received("DUP.ARJ"), fromTwo);  // directory 2's, not directory 5's
  EXPECT_FALSE(fs::exists(dir_.path() / "received/BIG.ARJ"));
  EXPECT_FALSE(fs::exists(dir_.path() / "received/LAST.ARJ"));  // the run stopped before it
  EXPECT_EQ(File("KESL/NODE01/DL.LST"), "DUP.ARJ\r\nBIG.ARJ\r\nLAST.ARJ\r\n");
  std::string activity = File("KESL/DOORS01.LOG");
  EXPECT_NE(activity.find(" KESL v1.2b, GlobalDownLoad: C:\\KESL\\NODE01\\DUP.ARJ\r\n"), std::string::npos) << activity;
  EXPECT_EQ(activity.find("GlobalDownLoad: C:\\KESL\\NODE01\\BIG.ARJ"), std::string::npos) << activity;
  LeaveTheDoor();
}

TEST_F(FileWork, SearchMatchesInTwoDirectoriesTaggedFromTheResultPageAndSent) {
  const std::string found = OnDisc("DIR4/FOUND4.ARJ", RandomBytes(5000, 9));
  Board({.directories = 5});
  List("ARCADE.LST", {ListLine(testing::ArchiveName(1), 9, "A game with no secret"),
                      ListLine(testing::ArchiveName(2), 9, "The searchme treasure of directory 1")});
  List("DIR4.LST", {ListLine("FOUND4.ARJ", found.size(), "Another SearchMe treasure, in 4")});
  Start();
  Type("T\r");
  See("Enter TEXT");
  Type("searchme\r");
  See(Entry("FOUND4.ARJ", "B"));
  EXPECT_EQ(At(4, 1, 14), testing::ArchiveName(2) + " A");
  Sent("<End of Search>");
  Tag("B", "FOUND4.ARJ");
  Type("D\r");
  See(testing::kMainMenuTitle, 60000);
  ASSERT_EQ(terminal_.sessions().size(), 1u) << File("KESL/ERRORS01.LOG");
  EXPECT_EQ(Received("FOUND4.ARJ"), found);  // sent from its own directory
  EXPECT_NE(File("KESL/DOORS01.LOG").find(" KESL v1.2b, DownLoad: C:\\KESL\\NODE01\\FOUND4.ARJ\r\n"),
            std::string::npos);
  LeaveTheDoor();
}

}  // namespace
}  // namespace kesl
