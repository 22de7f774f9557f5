// Busy markers and temporary files held by their makers: made once, held
// while the maker lives (in this process or another), known as a leftover
// once the maker is gone, and never held by two at once.
#include "host/held_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "host/dos_error.h"
#include "support/forwarding_file_system.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

class HeldFileTest : public ::testing::Test {
 protected:
  HeldFileTest() : inside_(scratch_.path()) {}
  bool Exists(const std::string& name) const { return fs::exists(scratch_.path() / name); }

  ScratchDir scratch_;
  CurrentDir inside_;
  HostMap map_;
  PathResolver resolver_{map_};
  DosFileSystem files_{resolver_};
};

TEST_F(HeldFileTest, MadeOnceHeldUntilDeletedOrDestroyed) {
  {
    HeldFile marker;
    ASSERT_EQ(marker.Make(files_, "NO"), 0);
    EXPECT_TRUE(marker.held());
    EXPECT_FALSE(marker.removedLeftover());
    EXPECT_EQ(marker.file().Write("data"), 0);
    EXPECT_EQ(marker.file().Flush(), 0);
    EXPECT_EQ(ScratchDir::Read(scratch_.path() / "NO"), "data");

    HeldFile second;
    EXPECT_EQ(second.Make(files_, "no"), dos_error::kFileExists);  // names match ignoring case
    EXPECT_FALSE(second.held());
    EXPECT_EQ(RemoveLeftover(files_, "NO"), LeftoverTest::kHeld);
    EXPECT_EQ(ScratchDir::Read(scratch_.path() / "NO"), "data");  // not touched

    HeldFile moved = std::move(marker);  // the hold goes with the object
    EXPECT_FALSE(marker.held());
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(RemoveLeftover(files_, "NO"), LeftoverTest::kHeld);
  }
  EXPECT_FALSE(Exists("NO"));

  HeldFile marker;
  ASSERT_EQ(marker.Make(files_, "NO"), 0);
  EXPECT_EQ(marker.Delete(), 0);
  EXPECT_FALSE(marker.held());
  EXPECT_FALSE(Exists("NO"));
  EXPECT_EQ(RemoveLeftover(files_, "NO"), LeftoverTest::kMissing);
  EXPECT_EQ(marker.Make(files_, "NODIR\\NO"), dos_error::kPathNotFound);
  EXPECT_FALSE(marker.held());
}

TEST_F(HeldFileTest, AFileNobodyHoldsIsALeftoverRemovedOnceAndMadeAgain) {
  scratch_.Write("LAST10C.TMP", "half written");
  EXPECT_EQ(RemoveLeftover(files_, "LAST10C.TMP"), LeftoverTest::kRemoved);
  EXPECT_FALSE(Exists("LAST10C.TMP"));
  EXPECT_EQ(RemoveLeftover(files_, "LAST10C.TMP"), LeftoverTest::kMissing);

  scratch_.Write("last10c.tmp", "half written");
  HeldFile next;
  ASSERT_EQ(next.Make(files_, "LAST10C.TMP"), 0);
  EXPECT_TRUE(next.removedLeftover());
  EXPECT_FALSE(Exists("last10c.tmp"));
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.TMP"), "");  // none of the leftover's bytes

  // Released, the file stays, and with nobody holding it is a leftover.
  EXPECT_EQ(next.Release(), 0);
  EXPECT_TRUE(Exists("LAST10C.TMP"));
  EXPECT_EQ(RemoveLeftover(files_, "LAST10C.TMP"), LeftoverTest::kRemoved);

  fs::create_directory(scratch_.path() / "D.DAT");  // a directory is no file at all
  EXPECT_EQ(RemoveLeftover(files_, "D.DAT"), LeftoverTest::kMissing);
  EXPECT_TRUE(fs::is_directory(scratch_.path() / "D.DAT"));
  HeldFile overDirectory;
  EXPECT_EQ(overDirectory.Make(files_, "D.DAT"), dos_error::kAccessDenied);  // as DOS refuses it
  EXPECT_FALSE(overDirectory.held());
}

TEST_F(HeldFileTest, PutInPlaceTheFileIsHeldOnUnderItsNewName) {
  scratch_.Write("LAST10C.LOG", "old");
  HeldFile next;
  ASSERT_EQ(next.Make(files_, "LAST10C.TMP"), 0);
  ASSERT_EQ(next.file().Write("new"), 0);
  ASSERT_EQ(next.PutInPlaceOf("LAST10C.LOG"), 0);
  EXPECT_EQ(next.path(), "LAST10C.LOG");
  EXPECT_FALSE(Exists("LAST10C.TMP"));
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.LOG"), "new");
  EXPECT_EQ(RemoveLeftover(files_, "LAST10C.LOG"), LeftoverTest::kHeld);
  EXPECT_EQ(next.Release(), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.LOG"), "new");

  testing::ReplaceFails failing(files_);
  HeldFile other;
  ASSERT_EQ(other.Make(failing, "LAST10C.TMP"), 0);
  EXPECT_EQ(other.PutInPlaceOf("LAST10C.LOG"), dos_error::kNotSameDevice);
  EXPECT_EQ(other.path(), "LAST10C.TMP");  // still held under its own name
  EXPECT_EQ(RemoveLeftover(files_, "LAST10C.TMP"), LeftoverTest::kHeld);
  other = HeldFile();
  EXPECT_FALSE(Exists("LAST10C.TMP"));
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.LOG"), "new");
}

// Put in place in two halves, the sync and rename under way between them.
TEST_F(HeldFileTest, PutInPlaceStartedAndFinishedEndsAsPutInPlace) {
  scratch_.Write("LAST10C.LOG", "old");
  HeldFile next;
  ASSERT_EQ(next.Make(files_, "LAST10C.TMP"), 0);
  ASSERT_EQ(next.file().Write("new"), 0);
  ASSERT_EQ(next.StartPutInPlace("LAST10C.LOG"), 0);
  EXPECT_EQ(next.StartPutInPlace("LAST10C.LOG"), dos_error::kInvalidHandle);  // one at a time
  ASSERT_EQ(next.FinishPutInPlace(), 0);
  EXPECT_EQ(next.path(), "LAST10C.LOG");
  EXPECT_FALSE(Exists("LAST10C.TMP"));
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.LOG"), "new");
  EXPECT_EQ(next.FinishPutInPlace(), dos_error::kInvalidHandle);  // nothing under way
  EXPECT_EQ(next.Release(), 0);

  // The hold ends before the finish: the file stays in the target's place.
  {
    HeldFile newer;
    ASSERT_EQ(newer.Make(files_, "LAST10C.TMP"), 0);
    ASSERT_EQ(newer.file().Write("newer"), 0);
    ASSERT_EQ(newer.StartPutInPlace("LAST10C.LOG"), 0);
  }
  EXPECT_FALSE(Exists("LAST10C.TMP"));
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.LOG"), "newer");

  // A replacement refused (by the file system's lookup, by the rename on
  // its thread, by a wrapped file system) leaves the file under its own
  // name, and the target as it was.
  fs::create_directories(scratch_.path() / "A.DIR");
  testing::ReplaceFails failing(files_);
  struct Case {
    FileSystem* files;
    const char* target;
  } refused[] = {{&files_, "NODIR\\LAST10C.LOG"}, {&files_, "A.DIR"}, {&failing, "LAST10C.LOG"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.target);
    HeldFile other;
    ASSERT_EQ(other.Make(*c.files, "LAST10C.TMP"), 0);
    ASSERT_EQ(other.file().Write("lost"), 0);
    ASSERT_EQ(other.StartPutInPlace(c.target), 0);
    EXPECT_NE(other.FinishPutInPlace(), 0);
    EXPECT_EQ(other.path(), "LAST10C.TMP");
    EXPECT_EQ(RemoveLeftover(files_, "LAST10C.TMP"), LeftoverTest::kHeld);
    other = HeldFile();
    EXPECT_FALSE(Exists("LAST10C.TMP"));
  }
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "LAST10C.LOG"), "newer");
  EXPECT_TRUE(fs::is_directory(scratch_.path() / "A.DIR"));
}

// The hold lives exactly as long as the maker's process: held while it
// runs, a leftover the moment it is killed.
TEST_F(HeldFileTest, AMakerInAnotherProcessHoldsUntilItIsKilled) {
  int made[2];
  ASSERT_EQ(pipe(made), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(30);  // never outlives a parent that failed
    HeldFile marker;
    char result = marker.Make(files_, "MUOL.LOK") == 0 ? 'y' : 'n';
    (void)!write(made[1], &result, 1);
    for (;;) pause();
  }
  close(made[1]);
  char result = 0;
  ASSERT_EQ(read(made[0], &result, 1), 1);
  close(made[0]);
  ASSERT_EQ(result, 'y');

  HeldFile mine;
  EXPECT_EQ(mine.Make(files_, "MUOL.LOK"), dos_error::kFileExists);
  EXPECT_EQ(RemoveLeftover(files_, "MUOL.LOK"), LeftoverTest::kHeld);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(Exists("MUOL.LOK"));  // nothing of the killed program ran to delete it
  EXPECT_EQ(mine.Make(files_, "MUOL.LOK"), 0);
  EXPECT_TRUE(mine.removedLeftover());
}

// Many programs meet one leftover at the same moment and each tries to make
// the name: the leftover goes once, and exactly one of them holds the name.
TEST_F(HeldFileTest, ProgramsMeetingTheSameLeftoverAtOnceNeverBothHoldIt) {
  constexpr int kRounds = 40;
  constexpr int kPrograms = 4;
  for (int round = 0; round < kRounds; ++round) {
    scratch_.Write("D.DAT", "left by a killed node");
    int start[2], results[2], done[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pids[kPrograms];
    for (pid_t& pid : pids) {
      pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        alarm(30);
        close(start[1]);
        close(done[1]);
        char go;
        (void)!read(start[0], &go, 1);  // all start at the parent's close
        HeldFile claim;
        int error = claim.Make(files_, "D.DAT");
        char result = error == 0 ? (claim.removedLeftover() ? 'R' : 'M') : error == dos_error::kFileExists ? 'x' : '?';
        (void)!write(results[1], &result, 1);
        (void)!read(done[0], &go, 1);  // holds until every program has answered
        claim.Delete();
        _exit(0);
      }
    }
    close(start[0]);
    close(done[0]);
    close(results[1]);
    close(start[1]);
    std::string answers;
    char c;
    while (answers.size() < static_cast<size_t>(kPrograms) && read(results[0], &c, 1) == 1) answers += c;
    close(results[0]);
    const long holders = std::count_if(answers.begin(), answers.end(), [](char a) { return a == 'M' || a == 'R'; });
    EXPECT_EQ(holders, 1) << "round " << round << ": " << answers;
    EXPECT_EQ(answers.find('?'), std::string::npos) << answers;
    EXPECT_EQ(RemoveLeftover(files_, "D.DAT"), LeftoverTest::kHeld) << "round " << round;
    close(done[1]);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    EXPECT_EQ(RemoveLeftover(files_, "D.DAT"), LeftoverTest::kMissing);  // its holder deleted it at its end
  }
}

}  // namespace
}  // namespace kesl::host
