#include "host/file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "host/dos_error.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() : inside_(scratch_.path()) {
    fs::create_directories(scratch_.path() / "bbs" / "Work");
    fs::create_directories(scratch_.path() / "cd");
    scratch_.Write("cd/GAMES/arcade.zip", "PK archive");
    map_.SetDrive('C', (scratch_.path() / "bbs").string(), false);
    map_.SetDrive('E', (scratch_.path() / "cd").string(), true);
  }

  static timespec ModifiedTime(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
  }

  ScratchDir scratch_;
  CurrentDir inside_;
  HostMap map_;
  PathResolver resolver_{map_};
  DosFileSystem files_{resolver_};
};

TEST_F(FileSystemTest, AFileOpenedByItsDosNameIsNamedSoInMessages) {
  File file;
  ASSERT_EQ(files_.Open("E:\\games\\ARCADE.ZIP", FileMode::kInput, &file), 0);
  EXPECT_EQ(file.SourceName(), "E:\\games\\ARCADE.ZIP");  // as the program named it, not the host path
  File moved = std::move(file);
  EXPECT_EQ(moved.SourceName(), "E:\\games\\ARCADE.ZIP");
}

TEST_F(FileSystemTest, CopyKeepsTheSourcesDateAndTimeAndEveryByte) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 7);  // more than two 2048-byte blocks
  fs::path source = scratch_.Write("bbs/Work/Big.Dat", data);
  struct timespec stamp[2] = {{1000000000, 0}, {788918400, 0}};  // 1995-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), stamp, 0), 0);

  EXPECT_EQ(files_.Copy("C:\\WORK\\BIG.DAT", "C:\\WORK\\COPY.DAT"), 0);
  fs::path target = scratch_.path() / "bbs/Work/COPY.DAT";
  EXPECT_EQ(ScratchDir::Read(target), data);
  EXPECT_EQ(ModifiedTime(target).tv_sec, 788918400);

  fs::path empty = scratch_.Write("bbs/EMPTY.TXT", "");
  ASSERT_EQ(utimensat(AT_FDCWD, empty.c_str(), stamp, 0), 0);
  EXPECT_EQ(files_.Copy("C:\\EMPTY.TXT", "C:\\EMPTY2.TXT"), 0);
  EXPECT_EQ(fs::file_size(scratch_.path() / "bbs/EMPTY2.TXT"), 0u);
  EXPECT_EQ(ModifiedTime(scratch_.path() / "bbs/EMPTY2.TXT").tv_sec, 788918400);
}

TEST_F(FileSystemTest, CopyFailuresReturnTheirErrorNumbers) {
  EXPECT_EQ(files_.Copy("C:\\NOPE.DAT", "C:\\X.DAT"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("", "C:\\X.DAT"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", ""), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "C:\\NODIR\\A.ZIP"), dos_error::kPathNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "E:\\GAMES\\B.ZIP"), dos_error::kAccessDenied);  // CD is read-only
  EXPECT_FALSE(fs::exists(scratch_.path() / "cd/GAMES/B.ZIP"));
  EXPECT_EQ(files_.Copy("Q:\\A", "C:\\B"), dos_error::kPathNotFound);  // unmapped drive

  // A file copied onto itself (under another spelling) is refused, not emptied.
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "e:\\games\\Arcade.Zip"), dos_error::kAccessDenied);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "cd/GAMES/arcade.zip"), "PK archive");
}

TEST_F(FileSystemTest, ExistsAndSizeTreatDirectoriesAndMissingFilesAlike) {
  EXPECT_TRUE(files_.Exists("E:\\GAMES\\ARCADE.ZIP"));
  EXPECT_EQ(files_.Size("E:\\GAMES\\ARCADE.ZIP"), 10);
  EXPECT_FALSE(files_.Exists("E:\\GAMES"));
  EXPECT_EQ(files_.Size("E:\\GAMES"), 0);
  EXPECT_FALSE(files_.Exists("E:\\GAMES\\NONE.ZIP"));
  EXPECT_EQ(files_.Size("E:\\GAMES\\NONE.ZIP"), 0);
  EXPECT_TRUE(files_.DirExists("E:\\GAMES"));
  EXPECT_FALSE(files_.DirExists("E:\\GAMES\\ARCADE.ZIP"));
}

TEST_F(FileSystemTest, CdDriveRefusesEveryChange) {
  File file;
  EXPECT_EQ(files_.Open("E:\\GAMES\\NEW.TXT", FileMode::kOutput, &file), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Open("E:\\GAMES\\ARCADE.ZIP", FileMode::kAppend, &file), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Open("E:\\GAMES\\ARCADE.ZIP", FileMode::kInput, &file), 0);
  EXPECT_EQ(files_.Delete("E:\\GAMES\\ARCADE.ZIP"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.MakeDir("E:\\NEWDIR"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Rename("E:\\GAMES\\ARCADE.ZIP", "E:\\GAMES\\B.ZIP"), dos_error::kAccessDenied);
  EXPECT_TRUE(fs::exists(scratch_.path() / "cd/GAMES/arcade.zip"));
}

TEST_F(FileSystemTest, DirectoriesAreMadeOnceAndDeletesNeedAFile) {
  EXPECT_EQ(files_.MakeDir("C:\\AC8"), 0);
  EXPECT_TRUE(files_.DirExists("C:\\ac8"));
  EXPECT_EQ(files_.MakeDir("C:\\AC8"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.MakeDir("C:\\NO\\AC8"), dos_error::kPathNotFound);
  EXPECT_EQ(files_.Delete("C:\\AC8"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Delete("C:\\AC8\\GONE.ZIP"), dos_error::kFileNotFound);
}

TEST_F(FileSystemTest, RenameRefusesAnExistingTargetAndReplaceKeepsItsName) {
  scratch_.Write("bbs/Work/UserOfrl.dat", "old\r\n");
  scratch_.Write("bbs/Work/USEROFRL.NEW", "new\r\n");
  EXPECT_EQ(files_.Rename("C:\\WORK\\USEROFRL.NEW", "C:\\WORK\\USEROFRL.DAT"), dos_error::kAccessDenied);

  EXPECT_EQ(files_.Replace("C:\\WORK\\USEROFRL.NEW", "C:\\WORK\\USEROFRL.DAT"), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/Work/UserOfrl.dat"), "new\r\n");
  EXPECT_FALSE(fs::exists(scratch_.path() / "bbs/Work/USEROFRL.NEW"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch_.path() / "bbs/Work")) ++entries;
  EXPECT_EQ(entries, 1);  // no second file differing only in case

  EXPECT_EQ(files_.Rename("C:\\WORK\\USEROFRL.DAT", "C:\\WORK\\REQUESTS.DAT"), 0);
  EXPECT_TRUE(fs::exists(scratch_.path() / "bbs/Work/REQUESTS.DAT"));
  EXPECT_EQ(files_.Rename("C:\\WORK\\GONE.DAT", "C:\\WORK\\X.DAT"), dos_error::kFileNotFound);
}

TEST_F(FileSystemTest, ReplacingAFileKeepsItsExistingNameWhenWrittenAgain) {
  scratch_.Write("bbs/Work/Cdlist.Cfg", "old");
  File file;
  ASSERT_EQ(files_.Open("C:\\WORK\\CDLIST.CFG", FileMode::kOutput, &file), 0);
  file.Write("new");
  file.Close();
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/Work/Cdlist.Cfg"), "new");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch_.path() / "bbs/Work")) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace kesl::host
