// Appends, reads and rewrites of the shared exchange files: the lines each
// keeps, what a failed rewrite leaves behind, and that writers in separate
// processes lose no line to each other.
#include "exchange/exchange_files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "exchange/exchange_lock.h"
#include "host/dos_error.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "host/shared_lock.h"
#include "support/forwarding_file_system.h"
#include "support/held_by_another.h"
#include "support/scratch_dir.h"

namespace kesl::exchange {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

using testing::ReplaceFails;

// Each test gets its own scratch directory and a DOS file system over it. Members are built in the
// order they are declared and destroyed in reverse, so scratch_ has to stay first: inside_ takes
// its path, and files_ needs resolver_, which needs map_.
class ExchangeFilesTest : public ::testing::Test {
 protected:
  ExchangeFilesTest() : inside_(scratch_.path()), resolver_(map_), files_(resolver_) {}

  // Looks at the disk directly, past files_, so the name must match in case and the bytes come
  // back with their line ends.
  std::string Read(const std::string& name) { return ScratchDir::Read(scratch_.path() / name); }
  bool Exists(const std::string& name) { return fs::exists(scratch_.path() / name); }

  // Goes through ReadLines, so the lines come without their CR LF; the visitor returns true to be
  // given the next one.
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_EQ(ReadLines(files_, name, [&](const std::string& line) {
                lines.push_back(line);
                return true;
              }),
              0);
    return lines;
  }

  ScratchDir scratch_;
  CurrentDir inside_;
  host::HostMap map_;
  host::PathResolver resolver_;
  host::DosFileSystem files_;
};

const char kThreeRequests[] = "AC8.OLR,Ann,03-07-2026\r\n1F0.OLR,Bob,03-08-2026\r\n22ED9.OLR,Cy,03-09-2026\r\n";

TEST_F(ExchangeFilesTest, AppendsMakeTheFileAndReadBackAsRecords) {
  ASSERT_EQ(AppendRecord(files_, "USEROFRL.DAT", RequestRecord{"AC8.OLR", "Ann", "03-07-2026"}), 0);
  // The lower-case name must find the file made in upper case, or the records would be split over
  // two files.
  ASSERT_EQ(AppendRecord(files_, "userofrl.dat", RequestRecord{"1F0.OLR", "Bob", "03-08-2026"}), 0);
  ASSERT_EQ(AppendLine(files_, "USEROFRL.DAT", "not a record"), 0);
  ASSERT_EQ(AppendRecord(files_, "USEROFRL.DAT", RequestRecord{"22ED9.OLR", "Cy", "03-09-2026"}), 0);
  EXPECT_EQ(Read("USEROFRL.DAT"),
            "AC8.OLR,Ann,03-07-2026\r\n1F0.OLR,Bob,03-08-2026\r\nnot a record\r\n22ED9.OLR,Cy,03-09-2026\r\n");
  // The lock file stays in LOCKS after the appends are done; its presence alone does not mean that
  // somebody holds the lock.
  EXPECT_TRUE(Exists("LOCKS/USEROFRL.DAT.LCK"));

  // A visitor that returns false ends the reading, but the record it was given has been delivered:
  // Bob is in the list, Cy is not. Stopping early is no error, so the result is still 0.
  std::vector<std::string> callers;
  EXPECT_EQ(ReadRecords<RequestRecord>(files_, "USEROFRL.DAT",
                                       [&](const RequestRecord& r) {
                                         callers.push_back(r.callerName);
                                         return r.callerName != "Bob";  // stops after Bob
                                       }),
            0);
  EXPECT_EQ(callers, (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(ReadLines(files_, "WAITREQF.DAT", [](const std::string&) { return true; }), host::dos_error::kFileNotFound);
}

TEST_F(ExchangeFilesTest, RewriteKeepsEveryLineAndChangesOnlyWhatItIsTold) {
  scratch_.Write("USEROFRL.DAT", kThreeRequests);
  // The callback decides about each line: true keeps it, false drops it, and it may change the
  // text through the pointer first. Here it changes nothing, so the file must come back byte for
  // byte.
  RewriteResult all = RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.NEW", [](std::string*) { return true; });
  EXPECT_EQ(all.error, 0);
  EXPECT_EQ(all.kept, 3);
  EXPECT_EQ(Read("USEROFRL.DAT"), kThreeRequests);
  EXPECT_FALSE(Exists("USEROFRL.NEW"));

  RewriteResult some = RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.NEW", [](std::string* line) {
    if (line->starts_with("1F0.")) return false;
    if (line->starts_with("AC8.")) *line = "AC8.OLR,Ann,04-01-2026";
    return true;
  });
  EXPECT_EQ(some.error, 0);
  // A changed line counts as kept: of three lines, Ann's is changed and Cy's is copied, which
  // makes 2, and Bob's is the 1 removed.
  EXPECT_EQ(some.kept, 2);
  EXPECT_EQ(some.removed, 1);
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,Ann,04-01-2026\r\n22ED9.OLR,Cy,03-09-2026\r\n");
}

TEST_F(ExchangeFilesTest, ARewriteThatLeavesNothingDeletesTheFileWhenAsked) {
  scratch_.Write("WAITREQF.DAT", "Ann,AC8.OK,03-07-2026\r\n");
  auto none = [](std::string*) { return false; };
  EXPECT_EQ(RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", none).error, 0);
  EXPECT_EQ(Read("WAITREQF.DAT"), "");  // emptied, kept
  // The last argument asks for the file to be deleted if no line is left. It is already empty here
  // from the call before, so the rewrite must also manage with no lines to visit.
  EXPECT_EQ(RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", none, true).error, 0);
  EXPECT_FALSE(Exists("WAITREQF.DAT"));
  EXPECT_FALSE(Exists("WAITREQF.NEW"));
  EXPECT_EQ(RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", none).error, host::dos_error::kFileNotFound);
}

TEST_F(ExchangeFilesTest, ATemporaryFileHeldByAnotherProgramIsItsMarker) {
  scratch_.Write("USEROFRL.DAT", kThreeRequests);
  // The file must be held by somebody else, not merely exist: that is the difference between this
  // case, which is refused, and the leftover below, which is removed.
  testing::HeldByAnother other(scratch_.path() / "USEROFRL.TMP", "marker");
  RewriteResult result = RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.TMP", [](std::string*) { return false; });
  EXPECT_EQ(result.error, host::dos_error::kFileExists);
  // Nothing was removed, so there is nothing to name for the log.
  EXPECT_EQ(result.leftover, "");
  EXPECT_EQ(Read("USEROFRL.DAT"), kThreeRequests);
  EXPECT_EQ(Read("USEROFRL.TMP"), "marker");  // not ours to remove
}

// One that nobody holds was left by a program that was stopped: it is
// removed, named for the log, and the rewrite goes on without its lines.
TEST_F(ExchangeFilesTest, ATemporaryFileThatNobodyHoldsIsALeftoverAndGoes) {
  scratch_.Write("USEROFRL.DAT", kThreeRequests);
  // The leftover is in lower case and the rewrite asks for upper case: it must be found all the
  // same, and is reported under the name that the caller passed.
  scratch_.Write("userofrl.tmp", "C9.OLR,Half Written,03-07-2026\r\n");
  RewriteResult result = RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.TMP", [](std::string*) { return true; });
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.leftover, "USEROFRL.TMP");
  EXPECT_EQ(Read("USEROFRL.DAT"), kThreeRequests);
  EXPECT_FALSE(Exists("userofrl.tmp"));
  EXPECT_FALSE(Exists("USEROFRL.TMP"));
  EXPECT_EQ(RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.TMP", [](std::string*) { return true; }).leftover, "");
}

TEST_F(ExchangeFilesTest, ARewriteThatFailsLeavesTheOldFileComplete) {
  scratch_.Write("AC8.OLR", "48213,GAMES,E:\\A.ZIP,03-07-2026\r\n48213,GAMES,E:\\B.ZIP,03-07-2026\r\n");
  // The new file gets written in full and only the last step, putting it in place of the old one,
  // fails. The callback drops a line, so an old file that had been touched would show.
  ReplaceFails failing(files_);
  RewriteResult result = RewriteFile(failing, "AC8.OLR", "TEMP.OLR", [](std::string* line) {
    return line->find("A.ZIP") == std::string::npos;
  });
  EXPECT_EQ(result.error, host::dos_error::kNotSameDevice);
  EXPECT_EQ(Read("AC8.OLR"), "48213,GAMES,E:\\A.ZIP,03-07-2026\r\n48213,GAMES,E:\\B.ZIP,03-07-2026\r\n");
  EXPECT_FALSE(Exists("TEMP.OLR"));
}

// Two processes append 200 lines each while this one rewrites the file over
// and over: without the lock an append lands in a file about to be replaced.
TEST_F(ExchangeFilesTest, WritersInSeparateProcessesLoseNoLine) {
  constexpr int kLinesEach = 200;
  // Serves as a starting gate: nothing is ever written to it, and the children wait for its end of
  // file.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (char writer : {'A', 'B'}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A child that kept its own write end open would never see the end of file and would wait
      // for ever.
      close(start[1]);
      char go;
      (void)!read(start[0], &go, 1);  // returns at the parent's close: both start together
      for (int i = 0; i < kLinesEach; ++i) {
        if (AppendLine(files_, "WAITREQF.DAT", std::string(1, writer) + std::to_string(i) + ",X.OK,03-07-2026")) _exit(1);
      }
      // Leaves by _exit, so the destructors and exit handlers that the child inherited do not run
      // in it as well; the scratch directory belongs to the parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  for (int i = 0; i < 50; ++i) {
    int error = RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", [](std::string*) { return true; }).error;
    EXPECT_TRUE(error == 0 || error == host::dos_error::kFileNotFound) << error;  // before the first append
  }
  // Both writers must have ended before the lines are counted, and an exit status other than 0
  // means that an append returned an error.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::string> lines = Lines("WAITREQF.DAT");
  std::set<std::string> unique(lines.begin(), lines.end());
  // Both counts are needed: one line lost and another doubled would still make 400 lines, but only
  // 399 different ones.
  EXPECT_EQ(lines.size(), 2u * kLinesEach);
  EXPECT_EQ(unique.size(), 2u * kLinesEach);
  EXPECT_TRUE(unique.contains("A199,X.OK,03-07-2026"));
  EXPECT_TRUE(unique.contains("B0,X.OK,03-07-2026"));
}

// A rewrite that dies half-way (killed, a power cut) never touched the old
// file. Its temporary file, half-written, stays behind with nobody holding
// it: the next rewrite removes it and names it, and none of its lines is
// copied back.
TEST_F(ExchangeFilesTest, ARewriteKilledHalfWayLeavesTheOldFileWhole) {
  std::string old;
  // Enough lines that part of the new file reaches the disk before the child is stopped; a short
  // file could still sit in a buffer, and there would be no half-written file to look at.
  for (int i = 0; i < 6000; ++i)
    old += "C" + std::to_string(i) + ".OLR,Caller " + std::to_string(i) + ",03-07-2026\r\n";
  scratch_.Write("USEROFRL.DAT", old);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    alarm(30);  // never outlives a parent that failed
    int seen = 0;
    RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.NEW", [&](std::string*) {
      if (++seen == 4000) {  // well past the first block written out
        (void)!write(ready[1], "k", 1);
        for (;;) pause();
      }
      return true;
    });
    // Reached only if the rewrite returns, which it must not do; the parent then finds an exit
    // instead of a signal.
    _exit(1);
  }
  // With the parent's write end closed, the read below returns 0 if the child dies early, instead
  // of blocking.
  close(ready[1]);
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  close(ready[0]);
  // SIGKILL cannot be caught, so the child gets no chance to remove its temporary file or to give
  // back its lock by itself. The rewrite further down must still be able to take that lock.
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(Read("USEROFRL.DAT"), old);
  ASSERT_TRUE(Exists("USEROFRL.NEW"));
  const std::string partial = Read("USEROFRL.NEW");
  EXPECT_FALSE(partial.empty());
  EXPECT_LT(partial.size(), old.size());
  // What was written is a plain beginning of the old file, since the callback kept each line as it
  // was.
  EXPECT_TRUE(old.starts_with(partial));

  auto onlyC7 = [](std::string* line) { return line->starts_with("C7.OLR,"); };
  RewriteResult after = RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.NEW", onlyC7);
  EXPECT_EQ(after.error, 0);
  EXPECT_EQ(after.leftover, "USEROFRL.NEW");
  EXPECT_EQ(after.removed, 5999);
  EXPECT_EQ(Read("USEROFRL.DAT"), "C7.OLR,Caller 7,03-07-2026\r\n");
  EXPECT_FALSE(Exists("USEROFRL.NEW"));
}

// The lines are read and the file deleted under one hold of the lock: an
// append that another process makes meanwhile waits and starts a new file,
// instead of landing in the file about to go.
TEST_F(ExchangeFilesTest, ReadAndDeleteLosesNoLineAppendedMeanwhile) {
  scratch_.Write("AC8.OK", "D:\\W\\AC8\\A.ZIP\r\nD:\\W\\AC8\\B.ZIP\r\n");
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Without this the child would hold the pipe open itself, and its read would not end if the
    // parent went away without writing.
    close(go[1]);
    char c;
    if (read(go[0], &c, 1) != 1) _exit(1);
    _exit(AppendLine(files_, "AC8.OK", "D:\\W\\AC8\\C.ZIP") == 0 ? 0 : 1);
  }
  close(go[0]);
  std::vector<std::string> seen;
  EXPECT_EQ(ReadAndDelete(files_, "AC8.OK",
                          [&](const std::string& line) {
                            // Only the first line sends the signal, so the append is tried while
                            // B.ZIP is still unread and the file not yet deleted.
                            if (seen.empty()) {
                              (void)!write(go[1], "g", 1);  // the server appends now...
                              poll(nullptr, 0, 200);        // ...and has the time to
                            }
                            seen.push_back(line);
                          }),
            0);
  close(go[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // C.ZIP must be missing here and present in the file below: it is then handed out by the next
  // ReadAndDelete, neither lost nor seen twice.
  EXPECT_EQ(seen, (std::vector<std::string>{"D:\\W\\AC8\\A.ZIP", "D:\\W\\AC8\\B.ZIP"}));
  EXPECT_EQ(Read("AC8.OK"), "D:\\W\\AC8\\C.ZIP\r\n");

  ASSERT_EQ(ReadAndDelete(files_, "AC8.OK", [](const std::string&) {}), 0);
  EXPECT_FALSE(Exists("AC8.OK"));
  int visits = 0;
  EXPECT_EQ(ReadAndDelete(files_, "AC8.OK", [&](const std::string&) { ++visits; }), host::dos_error::kFileNotFound);
  EXPECT_EQ(visits, 0);
}

TEST_F(ExchangeFilesTest, DeleteIfEmptyDeletesOnlyAFileOfSizeZero) {
  struct Case {
    const char* content;  // nullptr: no file
    // True means that no file is left, so a file that was never there counts as success too.
    bool result;
    bool stays;
  } cases[] = {
      {nullptr, true, false},
      {"", true, false},
      {"\r\n", false, true},  // an empty line is still a byte: not empty
      {"D:\\W\\AC8\\A.ZIP\r\n", false, true},
  };
  for (const Case& c : cases) {
    if (c.content) scratch_.Write("AC8.OK", c.content);
    EXPECT_EQ(DeleteIfEmpty(files_, "AC8.OK"), c.result) << (c.content ? c.content : "(none)");
    EXPECT_EQ(Exists("AC8.OK"), c.stays) << (c.content ? c.content : "(none)");
    if (c.stays) {
      EXPECT_EQ(Read("AC8.OK"), c.content);
    }
    // Clears the way for the next case; removing a file that is already gone is no error.
    fs::remove(scratch_.path() / "AC8.OK");
  }
}

TEST(ExchangeLock, TheLockFileIsTheSharedFilesNameInUpperCaseWithLckInLocks) {
  // Only the file name goes to upper case; the directory keeps its spelling, and LOCKS is placed
  // beside the shared file.
  EXPECT_EQ(host::SharedLockPathOf("/srv/Work/userofrl.dat"), "/srv/Work/LOCKS/USEROFRL.DAT.LCK");
  EXPECT_EQ(host::SharedLockPathOf("AC8.OK"), "LOCKS/AC8.OK.LCK");
}

// The lock cannot be taken (a lock directory that cannot be made).
class LockFails final : public testing::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // Refuses each request for the lock; the other calls go on to the real file system, so a write
  // that skipped the lock would show in the files.
  int LockShared(std::string_view, host::File*) override { return host::dos_error::kAccessDenied; }
};

TEST_F(ExchangeFilesTest, AWriterThatCannotTakeTheLockTouchesNothingAndSaysWhy) {
  scratch_.Write("USEROFRL.DAT", kThreeRequests);
  LockFails failing(files_);
  const struct {
    const char* what;
    std::function<int()> call;
  } cases[] = {
      {"append", [&] { return AppendLine(failing, "USEROFRL.DAT", "X.OLR,Xu,01-01-2027"); }},
      {"rewrite",
       [&] { return RewriteFile(failing, "USEROFRL.DAT", "USEROFRL.TMP", [](std::string*) { return false; }).error; }},
      {"delete", [&] { return DeleteShared(failing, "USEROFRL.DAT"); }},
      {"read", [&] { return ReadLines(failing, "USEROFRL.DAT", [](const std::string&) { return true; }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lock's own error must reach the caller unchanged, for reading as well as for the three
    // ways of writing.
    EXPECT_EQ(c.call(), host::dos_error::kAccessDenied);
    EXPECT_EQ(Read("USEROFRL.DAT"), kThreeRequests);
    EXPECT_FALSE(Exists("USEROFRL.TMP"));
  }
  // Not even the lock directory appears, because the refusal comes before the real LockShared is
  // reached.
  EXPECT_FALSE(Exists("LOCKS"));
}

}  // namespace
}  // namespace kesl::exchange
