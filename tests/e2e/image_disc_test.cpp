// A disc as a sysop has it today: an ISO image made by genisoimage from a
// tree with a FILES.BBS in one directory, a DESCRIPT.ION in another and
// archives carrying FILE_ID.DIZ in a third, mapped as drive D:, published
// with the one kesl_cd command, then a whole call: the door finds the disc
// on-line, lists its directories and files with the descriptions of all
// three sources, and a tagged archive reaches the caller's real rz with the
// board's comment.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/caller_code.h"
#include "support/disc_image.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/vterm_screen.h"
#include "support/zmodem_terminal.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;
using testing::RunTool;
using testing::ZmodemTerminal;

// Both image trees are stamped with this time, so the dates in their listings do not depend on
// when the test runs.
constexpr std::time_t kDiscTime = 795223800;  // 1995-03-14 23:30 UTC

// The tree of the image disc below `root`; returns the bytes of the archive
// that the caller downloads.
std::string WriteImageTree(const testing::ScratchDir& dir, const fs::path& root) {
  // ScratchDir::Write takes names relative to the scratch directory while `root` is a full path.
  // Joining the relative path with "" leaves a slash at its end, so <scratch>/imagetree becomes
  // "imagetree/" and file names can be appended as they are.
  const std::string tree = (root.lexically_relative(dir.path()) / "").string();
  dir.Write(tree + "BBSFILES/FILES.BBS",
            "------ Utilities of the month ------\r\n"
            "LISTER.EXE   [3] Lists text files page by page\r\n"
            "                 | with a search and a bookmark\r\n");
  dir.Write(tree + "BBSFILES/LISTER.EXE", "MZ lister");
  // The description names tidy.com in lower case and the file is TIDY.COM, so it is found only if
  // the match ignores case.
  dir.Write(tree + "MANAGER/DESCRIPT.ION", "tidy.com Keeps a directory tidy, from DESCRIPT.ION\r\n");
  dir.Write(tree + "MANAGER/TIDY.COM", "tidy");
  // The archive's members are made outside `root`; inside it they would land on the disc as loose
  // files and change the counts that kesl_cd reports.
  const fs::path work = dir.path() / "zipping";
  dir.Write("zipping/FILE_ID.DIZ", "Astro Blaster 3.1 - the DIZ tells it\r\nShoot the rocks before they hit.\r\n");
  std::string data;
  // The product stays within an int: 199999 * 7919 is 1583792081. Its low byte alone would repeat
  // every 256 bytes; the XOR with i >> 5 stretches the cycle to 8192. For i = 32 the low byte of
  // 253408 is 224, and 224 ^ 1 gives 225.
  for (int i = 0; i < 200000; ++i) data += static_cast<char>((i * 7919) ^ (i >> 5));
  dir.Write("zipping/ASTRO.EXE", data);
  // zip does not create the directory of its output file, so ARCHIVES has to exist before it runs.
  fs::create_directories(root / "ARCHIVES");
  // With -j zip drops the paths, which puts FILE_ID.DIZ at the top of the archive. EXPECT and not
  // ASSERT, because a fatal gtest assertion cannot stand in a function that returns a value.
  EXPECT_EQ(RunTool({"zip", "-q", "-j", (root / "ARCHIVES/ASTRO.ZIP").string(), (work / "FILE_ID.DIZ").string(),
                     (work / "ASTRO.EXE").string()})
                .status,
            0);
  dir.Write(tree + "ARCHIVES/PLAIN.TXT", "no description anywhere");
  // Stamping comes after the last write, since a later write would give its file a new time again.
  testing::StampTree(root, kDiscTime);
  return testing::ScratchDir::Read(root / "ARCHIVES/ASTRO.ZIP");
}

class ImageDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BoardOptions options;
    // The door's COM port is the slave side of the caller's terminal, so what the door sends to
    // its caller shows up on terminal_'s screen.
    options.comPort = terminal_.slavePath();
    testing::WriteTestBoard(dir_, options);
    archive_ = WriteImageTree(dir_, dir_.path() / "imagetree");
    ASSERT_TRUE(testing::MakeDiscImage(dir_.path() / "imagetree", dir_.path() / "discs/games.iso"));
    // C: is the parent of the work directory, which makes C:\KESL the directory KESL itself, and
    // D: is the image file and not a directory.
    dir_.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/games.iso cdrom\nCOM1: " + terminal_.slavePath() + "\n");
  }
  // A failed ASSERT leaves this helper but not the test that called it, so later steps still run
  // and may fail in turn. The message reads console_, so a session has to be started before the
  // first call.
  void See(const std::string& text, int timeoutMs = 15000) {
    ASSERT_TRUE(terminal_.See(text, timeoutMs)) << "waiting for \"" << text << "\"\n"
                                                << terminal_.screen().Text() << "console:\n" << console_->Capture();
  }
  void Type(const std::string& keys) { ASSERT_TRUE(terminal_.Type(keys)); }
  // A missing file reads as "", which lets an assertion or a failure message use a log that was
  // never written.
  std::string File(const std::string& relative) const {
    fs::path path = dir_.path() / relative;
    return fs::exists(path) ? testing::ScratchDir::Read(path) : "";
  }

  // The order of the members matters: terminal_ is built from dir_'s path, and destruction runs
  // backwards, so the console session goes before the terminal and the scratch directory goes
  // last.
  testing::ScratchDir dir_;
  ZmodemTerminal terminal_{dir_.path() / "received"};
  // Null until a test starts the door, because each test first has to prepare the disc or run
  // kesl_cd.
  std::unique_ptr<testing::TmuxSession> console_;
  std::string archive_;
};

TEST_F(ImageDiscTest, APublishedImageIsBrowsedAndDownloadedInAWholeCall) {
  {
    // kesl_cd looks for KESL.CFG in its current directory unless --work names another, so it is
    // run from inside KESL.
    testing::CurrentDir inside(dir_.path() / "KESL");
    testing::ProgramOutput published = RunProgram(
        "kesl_cd", {"--publish", "D:", "--name", "Image Disc", "--index", "IMAGE.IDX", "--lists", "C:\\KESL\\LISTS\\IMAGE"},
        {"KESL_HOST="});
    ASSERT_EQ(published.exitCode, 0) << published.err;
    EXPECT_EQ(published.err, "");  // no terminal: no progress bar
    EXPECT_NE(published.out.find("catalogue entry 4 added"), std::string::npos) << published.out;
    // The four files are LISTER.EXE, TIDY.COM, ASTRO.ZIP and PLAIN.TXT; FILES.BBS and DESCRIPT.ION
    // are not counted. LISTER.EXE and TIDY.COM make the 2, ASTRO.ZIP the first 1 and PLAIN.TXT the
    // last.
    EXPECT_NE(published.out.find("3 directories, 4 files: 2 described by the directory's description file, 1 by the "
                                 "archive's FILE_ID.DIZ, 1 without a description."),
              std::string::npos)
        << published.out;
  }
  // The third line of KESL.CFG is the number of catalogue entries and has to grow together with
  // CDLIST.CFG.
  EXPECT_EQ(testing::SplitCrLf(File("KESL/KESL.CFG"))[2], "4");
  // A new entry has # where the drive letter goes, the form that an entry also has while its disc
  // is in no drive.
  EXPECT_EQ(testing::SplitCrLf(File("KESL/CDLIST.CFG")).back(), "#:\\,RL,Image Disc,IMAGE.IDX,0,0");
  const std::vector<std::string> index = testing::SplitCrLf(File("KESL/IMAGE.IDX"));
  // One header line and a line for each of the three directories. ARCHIVES stands first, then
  // BBSFILES and MANAGER, which gives the choices 1, 2 and 3 typed below.
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0], "Image Disc*CD*" + testing::KeslCdNumber("D:", dir_.path() / "KESL") + "*C:\\KESL\\LISTS\\IMAGE");
  EXPECT_EQ(index[1], "ARCHIVES.LST,ARCHIVES,ARCHIVES");

  // A KESL_HOST inherited from the shell that runs the tests must not reach the door.
  unsetenv("KESL_HOST");
  console_ = std::make_unique<testing::TmuxSession>(
      std::vector<std::string>{std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
  See(testing::kCdListPrompt);
  See("Image Disc");
  // The number is that of the catalogue entry just added.
  Type("4\r");
  See(testing::kMainMenuTitle);
  Type("C\r");
  See(testing::kDirectoriesTitle);
  See("BBSFILES");
  See("MANAGER");
  Type("2\r");  // BBSFILES: the description of FILES.BBS, its second line too
  See("Lists text files page by page");
  See("with a search and a bookmark");
  Type("M\r");
  See(testing::kMainMenuTitle);
  Type("C\r");
  See(testing::kDirectoriesTitle);
  Type("3\r");  // MANAGER: the description of DESCRIPT.ION
  See("Keeps a directory tidy, from DESCRIPT.ION");
  Type("M\r");
  See(testing::kMainMenuTitle);
  Type("C\r");
  See(testing::kDirectoriesTitle);
  Type("1\r");  // ARCHIVES: the archive's own FILE_ID.DIZ
  See("Astro Blaster 3.1 - the DIZ tells it");
  See("Shoot the rocks before they hit.");
  // The name takes 9 characters and four blanks follow, so the tag letter is in column 14. Once
  // the file is tagged, the < is expected in the same place.
  See("ASTRO.ZIP    A");
  Type("T\r");
  See("to TAG desired Archive");
  Type("A\r");
  See("ASTRO.ZIP    <");
  Type("D\r");
  // The menu comes back after the transfer, so this wait gets a minute and not the usual 15
  // seconds.
  See(testing::kMainMenuTitle, 60000);
  ASSERT_EQ(terminal_.sessions().size(), 1u) << File("KESL/ERRORS01.LOG") << File("KESL/DOORS01.LOG");

  const fs::path received = dir_.path() / "received/ASTRO.ZIP";
  ASSERT_TRUE(fs::exists(received)) << terminal_.screen().Text();
  EXPECT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
  // The comment is stored with CR LF, as the byte comparison below shows, but unzip prints it with
  // a plain line feed.
  EXPECT_EQ(RunTool({"unzip", "-z", received.string()}).out, "Archive:  " + received.string() + "\nThe Test Board\n");
  EXPECT_EQ(RunTool({"unzip", "-p", received.string(), "ASTRO.EXE"}).out, File("zipping/ASTRO.EXE"));
  // Byte for byte the disc's archive but for the comment the board gave it.
  const std::string bytes = testing::ScratchDir::Read(received);
  const std::string comment = "The Test Board\r\n";
  // A ZIP file without a comment ends in a two-byte comment length of zero. Adding a comment
  // changes those two bytes and appends the text, here 16 bytes, so the two archives agree up to
  // the last two bytes of the shorter one.
  ASSERT_GT(bytes.size(), archive_.size());
  EXPECT_EQ(bytes.substr(0, archive_.size() - 2), archive_.substr(0, archive_.size() - 2));
  EXPECT_EQ(bytes.substr(bytes.size() - comment.size()), comment);
  // The logged path is in the node's directory on C:, not on D:, so the caller was sent a copy and
  // the disc's file was left alone.
  EXPECT_NE(File("KESL/DOORS01.LOG").find(" KESL v1.2b, DownLoad: C:\\KESL\\NODE01\\ASTRO.ZIP\r\n"), std::string::npos)
      << File("KESL/DOORS01.LOG");
  Type("R\r");
  See("Please wait");
  EXPECT_TRUE(terminal_.PumpUntil(30000, [&] { return console_->ProgramEnded(); })) << console_->Capture();
}

// A truncated image in the drive: DIR says the drive is not ready, so the
// CD check finds no disc there, and the error log says why.
TEST_F(ImageDiscTest, ATruncatedImageIsADriveNotReadyWithALogLine) {
  const fs::path image = dir_.path() / "discs/games.iso";
  const std::string whole = testing::ScratchDir::Read(image);
  // SetUp has already made a whole image; keeping its first third leaves a file that exists but
  // breaks off too early.
  dir_.Write("discs/games.iso", whole.substr(0, whole.size() / 3));
  {
    testing::CurrentDir inside(dir_.path() / "KESL");
    testing::ProgramOutput number = RunProgram("kesl_cd", {"D:"}, {"KESL_HOST="});
    // The first line of the output is the number, and 0 stands for a drive without a readable
    // disc.
    EXPECT_EQ(number.out.substr(0, number.out.find('\n')), "0");
    // A find that returns 0 means the text begins this way; what follows "truncated: " is left
    // open. The map names the image by a relative path, while the message gives the canonical one.
    EXPECT_EQ(number.err.find("kesl_cd: Drive D: not ready, " + fs::canonical(image).string() + ": truncated: "), 0u)
        << number.err;
    testing::ProgramOutput published = RunProgram(
        "kesl_cd", {"--publish", "D:", "--name", "Image Disc", "--index", "IMAGE.IDX", "--lists", "C:\\KESL\\LISTS"},
        {"KESL_HOST="});
    EXPECT_EQ(published.exitCode, 1);
    EXPECT_EQ(published.err.find("kesl_cd: Drive D: is not ready: " + fs::canonical(image).string() + ": truncated: "),
              0u)
        << published.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "KESL/IMAGE.IDX"));
  }
  unsetenv("KESL_HOST");
  console_ = std::make_unique<testing::TmuxSession>(
      std::vector<std::string>{std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
  See(testing::kCdListPrompt);
  // The prompt is on the screen, so the CD check has already rewritten the catalogue. The seven
  // characters compared are the drive, the status and their commas.
  for (const std::string& entry : testing::SplitCrLf(File("KESL/CDLIST.CFG")))
    EXPECT_EQ(entry.substr(0, 7), "#:\\,RL,") << entry;  // no disc is in drive D:
  const std::string errors = File("KESL/ERRORS01.LOG");
  EXPECT_NE(errors.find(" KESL v1.2b: Drive D: not ready, " + fs::canonical(image).string() + ": truncated: "),
            std::string::npos)
      << errors;
  // The inner find gives the first "not ready" and the outer one searches from the character after
  // it, so npos means there is no second.
  EXPECT_EQ(errors.find("not ready", errors.find("not ready") + 1), std::string::npos);  // one line, not one per use
  // Enter without a number goes on to the main menu with no disc chosen.
  Type("\r");
  See(testing::kMainMenuTitle);
  Type("R\r");
  See("Please wait");
  EXPECT_TRUE(terminal_.PumpUntil(30000, [&] { return console_->ProgramEnded(); })) << console_->Capture();
}

// The request server serves a caller's request from an image in drive E:,
// as from a disc in a drive.
TEST(ImageDiscServer, ARequestIsServedFromAnImageInDriveE) {
  testing::ScratchDir dir;
  testing::WriteTestBoard(dir, {.comPort = "/dev/null"});
  const std::string zip = testing::RandomZip(dir.path() / "scratch", 20000);
  dir.Write("imagetree/GAMES/ARCADE.ZIP", zip);
  dir.Write("imagetree/README.TXT", "about the disc\r\n");
  testing::StampTree(dir.path() / "imagetree", kDiscTime);
  ASSERT_TRUE(testing::MakeDiscImage(dir.path() / "imagetree", dir.path() / "discs/arcade.img"));
  // The image is the third drive of the map, which decides the keys sent to the drive list below.
  dir.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\nE: ../discs/arcade.img cdrom\n");
  const fs::path work = dir.path() / "KESL";
  const std::string number = testing::KeslCdNumber("E:", work);
  ASSERT_FALSE(number.empty());
  // 0 is also what an unreadable image gives, and the requests below would then name no disc.
  ASSERT_NE(number, "0");

  const std::string code = exchange::CallerCode("JOHN DOE");
  std::time_t now = std::time(nullptr);
  // The date takes 10 characters and the closing zero, 11 of the 16 bytes.
  char date[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", std::localtime(&now));
  // The line ties a user's name to the file that holds his requests; both that file and the
  // directory of the finished ones are named by the caller code.
  dir.Write("KESL/USEROFRL.DAT", code + ".OLR,JOHN DOE," + date + "\r\n");
  // The requests know the disc by its CD number and write #: for the drive, since the sysop
  // chooses the drive while the server runs. One file is in a directory and one in the root.
  dir.Write("KESL/" + code + ".OLR", testing::CrLfLines({number + ",Arcade Disc,#:\\GAMES\\ARCADE.ZIP," + date,
                                                         number + ",Arcade Disc,#:\\README.TXT," + date}));

  unsetenv("KESL_HOST");
  testing::TmuxSession server({std::string(KESL_BIN_DIR) + "/kesl_frs", "DOORCONF.CFG"}, work.string());
  // Keys are sent after the expected text is on the screen, so none arrives before its prompt. A
  // failed ASSERT leaves the lambda only, and the steps after it still run.
  auto step = [&](const std::string& text, const std::vector<std::string>& keys) {
    ASSERT_TRUE(server.WaitFor(text, 15000)) << "waiting for " << text << "\n" << server.Capture();
    server.SendKeys(keys);
  };
  step("<press TAB> or <click MOUSE>", {"Enter"});
  step("Process Request by User Name", {"u"});
  step("Process User:", {"Enter"});
  step("Process File Request for JOHN DOE ?", {"Enter"});
  // Two Downs lead from C: past D: to E:, and the next prompt confirms the drive.
  step("      E:\\", {"Down", "Down", "Enter"});
  step("Your CD is in Drive E:\\ ?", {"Enter"});
  step("File Request:", {"Enter"});
  step("Process 'Arcade Disc-CD' for JOHN DOE ?", {"Enter"});
  step("All Requests Processed in:", {"Enter"});
  // The server comes back to its first menu when the requests are done; Alt-X ends it there.
  step("Process Request by User Name", {"M-x"});
  ASSERT_TRUE(server.WaitForEnd(10000)) << server.Capture();

  const fs::path waiting = work / code;
  // A plain file arrives unchanged, while the archive gets the board's comment.
  EXPECT_EQ(testing::ScratchDir::Read(waiting / "README.TXT"), "about the disc\r\n");
  const std::string archive = (waiting / "ARCADE.ZIP").string();
  EXPECT_NE(RunTool({"unzip", "-z", archive}).out.find("The Test Board"), std::string::npos);
  EXPECT_EQ(RunTool({"unzip", "-tq", archive}).status, 0);
  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "imagetree/GAMES/ARCADE.ZIP"), zip);
  EXPECT_EQ(testing::SplitCrLf(testing::ScratchDir::Read(work / "KESL_FRS.LOG")).size(), 2u);
  EXPECT_FALSE(fs::exists(work / "KESL_FRS.ERR"));
  // The list held a single user, and with his requests served the file itself is gone.
  EXPECT_FALSE(fs::exists(work / "USEROFRL.DAT"));
}

}  // namespace
}  // namespace kesl
