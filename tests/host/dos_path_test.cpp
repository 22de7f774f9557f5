/*
 * Checks how DOS paths are turned into host paths and back on a tree with mixed-case names. The
 * fixture writes the tree, maps C to its bbs part and E to its read-only cd part, and the tests
 * compare what the resolver returns with the spelling on disk. Relative paths and the current
 * drive depend on the process's working directory, so tests that need one set it through
 * CurrentDir.
 */
#include "host/dos_path.h"

#include <gtest/gtest.h>

#include "host/dos_error.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

// A mixed-case tree as discs and copies from other machines bring it.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    // Set first, because the drive mappings below and the expected paths in the tests are built
    // from it.
    root_ = scratch_.path().string();
    scratch_.Write("bbs/Kesl/KeslMain.Ans", "menu");
    scratch_.Write("bbs/Kesl/news", "no extension");
    scratch_.Write("bbs/Kesl/Node01/Taged.Lst", "");
    scratch_.Write("cd/Games/Arcade/arcade.zip", "zip");
    scratch_.Write("cd/Games/Arcade/A very long name.txt", "long");
    map_.SetDrive('C', root_ + "/bbs", false);
    map_.SetDrive('E', root_ + "/cd", true);
  }

  ScratchDir scratch_;
  std::string root_;
  HostMap map_;
  // Declared after map_, which it is built from; the drives are added only in the constructor
  // body, after this initialisation.
  PathResolver resolver_{map_};
};

// The host path must come back in the spelling on disk, whatever case was asked for, and readOnly
// follows the drive. In the last case both ".." pieces stop at the root of C, so KESL is still
// found there.
TEST_F(DosPathTest, UpperCaseDosNamesFindMixedCaseEntries) {
  // Makes C the current drive and Kesl its current directory, which the cases without a drive or
  // root depend on.
  CurrentDir inside(scratch_.path() / "bbs/Kesl");
  struct Case {
    const char* dosPath;
    std::string hostPath;
    bool readOnly;
  } cases[] = {
      {"E:\\GAMES\\ARCADE\\ARCADE.ZIP", root_ + "/cd/Games/Arcade/arcade.zip", true},
      {"e:\\games\\arcade", root_ + "/cd/Games/Arcade", true},
      {"E:/GAMES/ARCADE/ARCADE.ZIP", root_ + "/cd/Games/Arcade/arcade.zip", true},
      {"C:\\KESL\\KESLMAIN.ANS", root_ + "/bbs/Kesl/KeslMain.Ans", false},
      {"KESLMAIN.ANS", root_ + "/bbs/Kesl/KeslMain.Ans", false},           // relative to the current directory
      {"NODE01\\TAGED.LST", root_ + "/bbs/Kesl/Node01/Taged.Lst", false},
      {"\\KESL\\NODE01", root_ + "/bbs/Kesl/Node01", false},               // root of the current drive
      {"C:NODE01", root_ + "/bbs/Kesl/Node01", false},                     // current directory of drive C
      {"NODE01\\..\\NEWS", root_ + "/bbs/Kesl/news", false},
      {"C:\\..\\..\\KESL", root_ + "/bbs/Kesl", false},                    // never above the drive root
  };
  for (const Case& c : cases) {
    ResolvedPath resolved = resolver_.Resolve(c.dosPath);
    EXPECT_EQ(resolved.error, 0) << c.dosPath;
    EXPECT_TRUE(resolved.exists) << c.dosPath;
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.dosPath;
    EXPECT_EQ(resolved.readOnly, c.readOnly) << c.dosPath;
  }
}

TEST_F(DosPathTest, LinuxPathsAreMatchedIgnoringCaseToo) {
  // Command tails arrive upper-cased: /srv/bbs/door.cfg comes as /SRV/BBS/DOOR.CFG.
  std::string upper = root_;
  // The cast matters: toupper is undefined for a negative char, as a byte above 0x7F can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The scratch directory's own path is upper-cased too, so the directories above the mapped
  // drives must also be found ignoring case. The drive letter then comes from where the host path
  // lies.
  ResolvedPath resolved = resolver_.Resolve(upper + "/BBS/KESL/KESLMAIN.ANS");
  EXPECT_TRUE(resolved.exists);
  EXPECT_EQ(resolved.hostPath, root_ + "/bbs/Kesl/KeslMain.Ans");
  EXPECT_EQ(resolved.drive, 'C');
  // A Linux setting followed by DOS-style pieces, as workDir + "\" + name builds them.
  EXPECT_EQ(resolver_.Resolve(root_ + "/bbs/kesl\\NODE01\\TAGED.LST").hostPath, root_ + "/bbs/Kesl/Node01/Taged.Lst");
}

// Names are cut to eight characters and three of extension before they are compared.
// KESLMAIN.ANSG. loses its last dot and the G, and KESLMAINXYZ loses XYZ, so both reach
// KeslMain.Ans. AVERYL~1 is the short alias of a name that does not fit.
TEST_F(DosPathTest, AliasesAndTheDosCutFindEntries) {
  struct Case {
    const char* dosPath;
    std::string hostPath;
  } cases[] = {
      {"E:\\GAMES\\ARCADE\\AVERYL~1.TXT", root_ + "/cd/Games/Arcade/A very long name.txt"},
      {"C:\\KESL\\KESLMAIN.ANSG.", root_ + "/bbs/Kesl/KeslMain.Ans"},  // "KESLMAIN.ANS" + "G." is the file itself
      {"C:\\KESL\\KESLMAINXYZ.ANS", root_ + "/bbs/Kesl/KeslMain.Ans"},
  };
  for (const Case& c : cases) {
    ResolvedPath resolved = resolver_.Resolve(c.dosPath);
    EXPECT_TRUE(resolved.exists) << c.dosPath;
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.dosPath;
  }
  // "NEWS" + "G." is NEWSG, which does not exist: not the file NEWS.
  ResolvedPath graphics = resolver_.Resolve("C:\\KESL\\NEWSG.");
  EXPECT_FALSE(graphics.exists);
  // NEWSG fits into eight characters, so nothing is cut and it stays a new name; only the dot at
  // the end goes.
  EXPECT_EQ(graphics.hostPath, root_ + "/bbs/Kesl/NEWSG");
}

// A missing last piece is no error, so a caller about to create the file gets a usable path:
// existing directories in their spelling on disk, the new name as written. Callers must look at
// exists as well as error.
TEST_F(DosPathTest, NewNamesAreKeptAsWrittenAndMissingDirectoriesAreErrors) {
  ResolvedPath fresh = resolver_.Resolve("C:\\KESL\\NODE01\\Vzip.Dat");
  EXPECT_EQ(fresh.error, 0);
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.hostPath, root_ + "/bbs/Kesl/Node01/Vzip.Dat");

  EXPECT_EQ(resolver_.Resolve("C:\\NOWHERE\\FILE.DAT").error, dos_error::kPathNotFound);
  EXPECT_EQ(resolver_.Resolve("C:\\KESL\\NEWS\\FILE.DAT").error, dos_error::kPathNotFound);  // a file is no directory
  EXPECT_EQ(resolver_.Resolve("Q:\\FILE.DAT").error, dos_error::kPathNotFound);             // unmapped drive
  // An empty path counts as a missing file, not as a missing path.
  EXPECT_EQ(resolver_.Resolve("").error, dos_error::kFileNotFound);
}

TEST_F(DosPathTest, CurrentDriveAndDosFormOfHostPaths) {
  {
    CurrentDir inside(scratch_.path() / "cd/Games");
    EXPECT_EQ(resolver_.CurrentDrive(), 'E');
  }
  {
    CurrentDir inside(scratch_.path());
    EXPECT_EQ(resolver_.CurrentDrive(), 'C');  // outside every drive: C for display
  }
  // The root of a drive keeps its backslash, while deeper paths have none at the end. Names come
  // back in upper case, and a long one as its alias, the same that Resolve accepts.
  EXPECT_EQ(resolver_.DosPathOf(root_ + "/cd"), "E:\\");
  EXPECT_EQ(resolver_.DosPathOf(root_ + "/cd/Games/Arcade"), "E:\\GAMES\\ARCADE");
  EXPECT_EQ(resolver_.DosPathOf(root_ + "/cd/Games/Arcade/A very long name.txt"), "E:\\GAMES\\ARCADE\\AVERYL~1.TXT");
}

}  // namespace
}  // namespace kesl::host
