/*
 * Runs DosFileSystem over real directories and checks both the DOS error number it returns and
 * what is left on the host's disk. The tests name files by DOS path, which is resolved through the
 * drives of a HostMap, and then look at the host side directly with ScratchDir and
 * std::filesystem. Drive C: is writable and E: is marked as a CD, so a change can be tried where
 * it may succeed and where it must be refused.
 */
#include "host/file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "host/directory_entries.h"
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
    // The host names are in mixed or lower case on purpose: the tests ask for C:\WORK and
    // ARCADE.ZIP, so a lookup that minded case would find neither.
    fs::create_directories(scratch_.path() / "bbs" / "Work");
    fs::create_directories(scratch_.path() / "cd");
    scratch_.Write("cd/GAMES/arcade.zip", "PK archive");
    // The drives are set after resolver_ and files_ have been built, so the tests rely on both
    // seeing later changes to map_. The last argument marks the drive as a CD, which makes it
    // read-only.
    map_.SetDrive('C', (scratch_.path() / "bbs").string(), false);
    map_.SetDrive('E', (scratch_.path() / "cd").string(), true);
  }

  // Follows links. If stat fails, st stays zeroed, so a missing file gives time 0 and fails the
  // date check instead of passing by chance.
  static timespec ModifiedTime(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. inside_ needs the path of scratch_, resolver_ needs map_, and files_ needs resolver_.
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
  // The DOS name has to travel with the object when it is moved, or messages about the moved file
  // would lose it.
  File moved = std::move(file);
  EXPECT_EQ(moved.SourceName(), "E:\\games\\ARCADE.ZIP");
}

TEST_F(FileSystemTest, CopyKeepsTheSourcesDateAndTimeAndEveryByte) {
  std::string data;
  // 7 and 256 share no factor, so the bytes run through all 256 values before repeating. Ctrl-Z
  // (26) first comes at i = 150, since 1050 - 4 * 256 = 26, so a copy in text mode would stop
  // early and be noticed. 5000 bytes are two full blocks and a rest of 904.
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 7);  // more than two 2048-byte blocks
  fs::path source = scratch_.Write("bbs/Work/Big.Dat", data);
  // The first entry is the access time, the second the modification time. They differ so that
  // copying the wrong one shows.
  struct timespec stamp[2] = {{1000000000, 0}, {788918400, 0}};  // 1995-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), stamp, 0), 0);

  EXPECT_EQ(files_.Copy("C:\\WORK\\BIG.DAT", "C:\\WORK\\COPY.DAT"), 0);
  fs::path target = scratch_.path() / "bbs/Work/COPY.DAT";
  EXPECT_EQ(ScratchDir::Read(target), data);
  EXPECT_EQ(ModifiedTime(target).tv_sec, 788918400);

  // With no bytes to copy, the target must still be created and given the source's date.
  fs::path empty = scratch_.Write("bbs/EMPTY.TXT", "");
  ASSERT_EQ(utimensat(AT_FDCWD, empty.c_str(), stamp, 0), 0);
  EXPECT_EQ(files_.Copy("C:\\EMPTY.TXT", "C:\\EMPTY2.TXT"), 0);
  EXPECT_EQ(fs::file_size(scratch_.path() / "bbs/EMPTY2.TXT"), 0u);
  EXPECT_EQ(ModifiedTime(scratch_.path() / "bbs/EMPTY2.TXT").tv_sec, 788918400);
}

TEST_F(FileSystemTest, CopyFailuresReturnTheirErrorNumbers) {
  // A missing file, or an empty name on either side, is "file not found". A missing directory or
  // an unmapped drive is "path not found".
  EXPECT_EQ(files_.Copy("C:\\NOPE.DAT", "C:\\X.DAT"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("", "C:\\X.DAT"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", ""), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "C:\\NODIR\\A.ZIP"), dos_error::kPathNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "E:\\GAMES\\B.ZIP"), dos_error::kAccessDenied);  // CD is read-only
  // The refusal must come before the target is created, or an empty file would be left behind.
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
  // Size gives 0 both for a directory and for a missing file, so 0 does not tell a caller which it
  // was. DirExists tells them apart.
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
  // Only reading is allowed. Writing modes, delete, rename and making a directory all give "access
  // denied", whether or not the name exists.
  EXPECT_EQ(files_.Open("E:\\GAMES\\ARCADE.ZIP", FileMode::kInput, &file), 0);
  EXPECT_EQ(files_.Delete("E:\\GAMES\\ARCADE.ZIP"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.MakeDir("E:\\NEWDIR"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Rename("E:\\GAMES\\ARCADE.ZIP", "E:\\GAMES\\B.ZIP"), dos_error::kAccessDenied);
  EXPECT_TRUE(fs::exists(scratch_.path() / "cd/GAMES/arcade.zip"));
}

// Links on a drive: those leading off it are missing for every service,
// those staying on it work as the entry they lead to.
TEST_F(FileSystemTest, SymbolicLinksLeadingOffTheDriveAreMissingFiles) {
  scratch_.Write("outside/shadow", "secret");
  fs::create_directories(scratch_.path() / "outside/dir");
  scratch_.Write("outside/dir/file.txt", "outside");
  const fs::path outside = scratch_.path() / "outside";
  fs::create_symlink(outside / "shadow", scratch_.path() / "cd/GAMES/SHADOW.ZIP");
  // A relative link is followed from the directory it lies in: from cd/GAMES two steps up lead to
  // the scratch directory, then down to outside/shadow, which is off drive E:.
  fs::create_symlink("../../outside/shadow", scratch_.path() / "cd/GAMES/RELATIVE.ZIP");
  fs::create_symlink(outside / "dir", scratch_.path() / "cd/OUT");
  fs::create_symlink("arcade.zip", scratch_.path() / "cd/GAMES/SAME.ZIP");  // stays on the drive
  fs::create_symlink(outside / "shadow", scratch_.path() / "bbs/Work/SHADOW");
  fs::create_symlink(outside / "new.txt", scratch_.path() / "bbs/Work/DANGLING");  // to nowhere, off the drive
  fs::create_symlink(outside, scratch_.path() / "bbs/OUT");

  // The error depends on where the link stands in the path. As the last part, as in E:\OUT, it is
  // a missing file; with more after it, as in E:\OUT\FILE.TXT, it is a missing directory and so
  // "path not found".
  struct Case {
    const char* path;
    int error;
  } offTheDrive[] = {
      {"E:\\GAMES\\SHADOW.ZIP", dos_error::kFileNotFound}, {"E:\\GAMES\\RELATIVE.ZIP", dos_error::kFileNotFound},
      {"E:\\OUT", dos_error::kFileNotFound},               {"E:\\OUT\\FILE.TXT", dos_error::kPathNotFound},
      {"C:\\WORK\\SHADOW", dos_error::kFileNotFound},      {"C:\\WORK\\DANGLING", dos_error::kFileNotFound},
      {"C:\\OUT\\NEW.TXT", dos_error::kPathNotFound},
  };
  // Each path goes through the reading services in turn, and Open and Copy must return the very
  // error that Resolve gave.
  for (const Case& c : offTheDrive) {
    SCOPED_TRACE(c.path);
    ResolvedPath resolved = files_.Resolve(c.path);
    EXPECT_EQ(resolved.error, c.error);
    EXPECT_FALSE(resolved.exists);
    EXPECT_FALSE(files_.Exists(c.path));
    EXPECT_EQ(files_.Size(c.path), 0);
    File file;
    EXPECT_EQ(files_.Open(c.path, FileMode::kInput, &file), c.error);
    EXPECT_EQ(files_.Copy(c.path, "C:\\WORK\\COPY.ZIP"), c.error);
    EXPECT_FALSE(fs::exists(scratch_.path() / "bbs/Work/COPY.ZIP"));
  }
  // Nothing is written or deleted through a link on the hard disk either.
  File file;
  // These modes could create or change a file, so following the link here would alter something
  // outside the drive.
  for (FileMode mode : {FileMode::kOutput, FileMode::kAppend, FileMode::kRandom})
    EXPECT_EQ(files_.Open("C:\\WORK\\SHADOW", mode, &file), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Open("C:\\WORK\\DANGLING", FileMode::kOutput, &file), dos_error::kFileNotFound);
  EXPECT_EQ(files_.OpenNew("C:\\OUT\\NEW.TXT", &file), dos_error::kPathNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "C:\\WORK\\SHADOW"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\ARCADE.ZIP", "C:\\OUT\\NEW.TXT"), dos_error::kPathNotFound);
  EXPECT_EQ(files_.Delete("C:\\WORK\\SHADOW"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.Rename("C:\\WORK\\SHADOW", "C:\\WORK\\MINE"), dos_error::kFileNotFound);
  EXPECT_EQ(files_.MakeDir("C:\\OUT\\SUB"), dos_error::kPathNotFound);
  EXPECT_FALSE(files_.DirExists("C:\\OUT"));
  EXPECT_NE(files_.ChangeDir("C:\\OUT"), 0);
  // Error numbers alone would not prove that nothing happened, so the files outside are checked
  // too. The link itself must also survive the refused delete and rename.
  EXPECT_EQ(ScratchDir::Read(outside / "shadow"), "secret");
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_FALSE(fs::exists(outside / "SUB"));
  EXPECT_TRUE(fs::is_symlink(scratch_.path() / "bbs/Work/SHADOW"));

  // A walk of the disc (as kesl_cd's publishing makes) meets neither link leading off it.
  std::vector<std::string> walked;
  for (const char* directory : {"cd", "cd/GAMES"})
    for (const ListedEntry& entry : DirectoryEntries(resolver_, (scratch_.path() / directory).string()))
      walked.push_back(entry.shortName);
  // OUT is missing from the first directory, SHADOW.ZIP and RELATIVE.ZIP from the second. SAME.ZIP
  // is listed since its target lies on the drive, and names come out in upper case.
  EXPECT_EQ(walked, (std::vector<std::string>{"GAMES", "ARCADE.ZIP", "SAME.ZIP"}));

  EXPECT_TRUE(files_.Exists("E:\\GAMES\\SAME.ZIP"));
  EXPECT_EQ(files_.Size("E:\\GAMES\\SAME.ZIP"), 10);
  EXPECT_EQ(files_.Copy("E:\\GAMES\\SAME.ZIP", "C:\\WORK\\COPY.ZIP"), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/Work/COPY.ZIP"), "PK archive");
}

TEST_F(FileSystemTest, DirectoriesAreMadeOnceAndDeletesNeedAFile) {
  EXPECT_EQ(files_.MakeDir("C:\\AC8"), 0);
  EXPECT_TRUE(files_.DirExists("C:\\ac8"));
  // Making a directory that exists and deleting a directory as if it were a file both give "access
  // denied"; only a missing parent gives "path not found".
  EXPECT_EQ(files_.MakeDir("C:\\AC8"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.MakeDir("C:\\NO\\AC8"), dos_error::kPathNotFound);
  EXPECT_EQ(files_.Delete("C:\\AC8"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Delete("C:\\AC8\\GONE.ZIP"), dos_error::kFileNotFound);
}

// Rename never overwrites, while Replace does. Replace also keeps the spelling already on disk, so
// the new bytes end up in UserOfrl.dat although the call said USEROFRL.DAT.
TEST_F(FileSystemTest, RenameRefusesAnExistingTargetAndReplaceKeepsItsName) {
  scratch_.Write("bbs/Work/UserOfrl.dat", "old\r\n");
  scratch_.Write("bbs/Work/USEROFRL.NEW", "new\r\n");
  EXPECT_EQ(files_.Rename("C:\\WORK\\USEROFRL.NEW", "C:\\WORK\\USEROFRL.DAT"), dos_error::kAccessDenied);

  EXPECT_EQ(files_.Replace("C:\\WORK\\USEROFRL.NEW", "C:\\WORK\\USEROFRL.DAT"), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/Work/UserOfrl.dat"), "new\r\n");
  EXPECT_FALSE(fs::exists(scratch_.path() / "bbs/Work/USEROFRL.NEW"));
  // A host file system that minds case could hold UserOfrl.dat and USEROFRL.DAT side by side, and
  // later lookups by DOS name would be ambiguous. The count rules that out.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch_.path() / "bbs/Work")) ++entries;
  EXPECT_EQ(entries, 1);  // no second file differing only in case

  EXPECT_EQ(files_.Rename("C:\\WORK\\USEROFRL.DAT", "C:\\WORK\\REQUESTS.DAT"), 0);
  EXPECT_TRUE(fs::exists(scratch_.path() / "bbs/Work/REQUESTS.DAT"));
  EXPECT_EQ(files_.Rename("C:\\WORK\\GONE.DAT", "C:\\WORK\\X.DAT"), dos_error::kFileNotFound);
}

// Opening for output must find the existing file whatever its case and empty that one, not create
// CDLIST.CFG next to Cdlist.Cfg.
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
