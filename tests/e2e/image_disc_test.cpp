// A disc as a sysop has it today: an ISO image made by genisoimage from a
// tree with a FILES.BBS in one directory, a DESCRIPT.ION in another and
// archives carrying FILE_ID.DIZ in a third, mapped as drive D:, published
// with the one kesl_cd command, then a whole call: the door finds the disc
// on-line, lists its directories and files with the descriptions of all
// three sources, and a tagged archive reaches the caller's real rz with the
// board's comment.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

constexpr std::time_t kDiscTime = 795223800;  // 1995-03-14 23:30 UTC

// The tree of the image disc below `root`; returns the bytes of the archive
// that the caller downloads.
std::string WriteImageTree(const testing::ScratchDir& dir, const fs::path& root) {
  const std::string tree = (root.lexically_relative(dir.path()) / "").string();
  dir.Write(tree + "BBSFILES/FILES.BBS",
            "------ Utilities of the month ------\r\n"
            "LISTER.EXE   [3] Lists text files page by page\r\n"
            "                 | with a search and a bookmark\r\n");
  dir.Write(tree + "BBSFILES/LISTER.EXE", "MZ lister");
  dir.Write(tree + "MANAGER/DESCRIPT.ION", "tidy.com Keeps a directory tidy, from DESCRIPT.ION\r\n");
  dir.Write(tree + "MANAGER/TIDY.COM", "tidy");
  const fs::path work = dir.path() / "zipping";
  dir.Write("zipping/FILE_ID.DIZ", "Astro Blaster 3.1 - the DIZ tells it\r\nShoot the rocks before they hit.\r\n");
  std::string data;
  for (int i = 0; i < 200000; ++i) data += static_cast<char>((i * 7919) ^ (i >> 5));
  dir.Write("zipping/ASTRO.EXE", data);
  fs::create_directories(root / "ARCHIVES");
  EXPECT_EQ(RunTool({"zip", "-q", "-j", (root / "ARCHIVES/ASTRO.ZIP").string(), (work / "FILE_ID.DIZ").string(),
                     (work / "ASTRO.EXE").string()})
                .status,
            0);
  dir.Write(tree + "ARCHIVES/PLAIN.TXT", "no description anywhere");
  testing::StampTree(root, kDiscTime);
  return testing::ScratchDir::Read(root / "ARCHIVES/ASTRO.ZIP");
}

class ImageDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BoardOptions options;
    options.comPort = terminal_.slavePath();
    testing::WriteTestBoard(dir_, options);
    archive_ = WriteImageTree(dir_, dir_.path() / "imagetree");
    ASSERT_TRUE(testing::MakeDiscImage(dir_.path() / "imagetree", dir_.path() / "discs/games.iso"));
    dir_.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/games.iso cdrom\nCOM1: " + terminal_.slavePath() + "\n");
  }
  void See(const std::string& text, int timeoutMs = 15000) {
    ASSERT_TRUE(terminal_.See(text, timeoutMs)) << "waiting for \"" << text << "\"\n"
                                                << terminal_.screen().Text() << "console:\n" << console_->Capture();
  }
  void Type(const std::string& keys) { ASSERT_TRUE(terminal_.Type(keys)); }
  std::string File(const std::string& relative) const {
    fs::path path = dir_.path() / relative;
    return fs::exists(path) ? testing::ScratchDir::Read(path) : "";
  }

  testing::ScratchDir dir_;
  ZmodemTerminal terminal_{dir_.path() / "received"};
  std::unique_ptr<testing::TmuxSession> console_;
  std::string archive_;
};

TEST_F(ImageDiscTest, APublishedImageIsBrowsedAndDownloadedInAWholeCall) {
  {
    testing::CurrentDir inside(dir_.path() / "KESL");
    testing::ProgramOutput published = RunProgram(
        "kesl_cd", {"--publish", "D:", "--name", "Image Disc", "--index", "IMAGE.IDX", "--lists", "C:\\KESL\\LISTS\\IMAGE"},
        {"KESL_HOST="});
    ASSERT_EQ(published.exitCode, 0) << published.err;
    EXPECT_EQ(published.err, "");  // no terminal: no progress bar
    EXPECT_NE(published.out.find("catalogue entry 4 added"), std::string::npos) << published.out;
    EXPECT_NE(published.out.find("3 directories, 4 files: 2 described by the directory's description file, 1 by the "
                                 "archive's FILE_ID.DIZ, 1 without a description."),
              std::string::npos)
        << published.out;
  }
  EXPECT_EQ(testing::SplitCrLf(File("KESL/KESL.CFG"))[2], "4");
  EXPECT_EQ(testing::SplitCrLf(File("KESL/CDLIST.CFG")).back(), "#:\\,RL,Image Disc,IMAGE.IDX,0,0");
  const std::vector<std::string> index = testing::SplitCrLf(File("KESL/IMAGE.IDX"));
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0], "Image Disc*CD*" + testing::KeslCdNumber("D:", dir_.path() / "KESL") + "*C:\\KESL\\LISTS\\IMAGE");
  EXPECT_EQ(index[1], "ARCHIVES.LST,ARCHIVES,ARCHIVES");

  unsetenv("KESL_HOST");
  console_ = std::make_unique<testing::TmuxSession>(
      std::vector<std::string>{std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
  See(testing::kCdListPrompt);
  See("Image Disc");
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
  See("ASTRO.ZIP    A");
  Type("T\r");
  See("to TAG desired Archive");
  Type("A\r");
  See("ASTRO.ZIP    <");
  Type("D\r");
  See(testing::kMainMenuTitle, 60000);
  ASSERT_EQ(terminal_.sessions().size(), 1u) << File("KESL/ERRORS01.LOG") << File("KESL/DOORS01.LOG");

  const fs::path received = dir_.path() / "received/ASTRO.ZIP";
  ASSERT_TRUE(fs::exists(received)) << terminal_.screen().Text();
  EXPECT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
  EXPECT_EQ(RunTool({"unzip", "-z", received.string()}).out, "Archive:  " + received.string() + "\nThe Test Board\n");
  EXPECT_EQ(RunTool({"unzip", "-p", received.string(), "ASTRO.EXE"}).out, File("zipping/ASTRO.EXE"));
  // Byte for byte the disc's archive but for the comment the board gave it.
  const std::string bytes = testing::ScratchDir::Read(received);
  const std::string comment = "The Test Board\r\n";
  ASSERT_GT(bytes.size(), archive_.size());
  EXPECT_EQ(bytes.substr(0, archive_.size() - 2), archive_.substr(0, archive_.size() - 2));
  EXPECT_EQ(bytes.substr(bytes.size() - comment.size()), comment);
  EXPECT_NE(File("KESL/DOORS01.LOG").find(" KESL v1.2b, DownLoad: C:\\KESL\\NODE01\\ASTRO.ZIP\r\n"), std::string::npos)
      << File("KESL/DOORS01.LOG");
  Type("R\r");
  See("Please wait");
  EXPECT_TRUE(terminal_.PumpUntil(30000, [&] { return console_->ProgramEnded(); })) << console_->Capture();
}

}  // namespace
}  // namespace kesl
