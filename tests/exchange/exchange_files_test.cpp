// Appends, reads and rewrites of the shared exchange files: the lines each
// keeps, what a failed rewrite leaves behind, and that writers in separate
// processes lose no line to each other.
#include "exchange/exchange_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "exchange/exchange_lock.h"
#include "host/dos_error.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "support/forwarding_file_system.h"
#include "support/scratch_dir.h"

namespace kesl::exchange {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

using testing::ReplaceFails;

class ExchangeFilesTest : public ::testing::Test {
 protected:
  ExchangeFilesTest() : inside_(scratch_.path()), resolver_(map_), files_(resolver_) {}

  std::string Read(const std::string& name) { return ScratchDir::Read(scratch_.path() / name); }
  bool Exists(const std::string& name) { return fs::exists(scratch_.path() / name); }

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
  ASSERT_EQ(AppendRecord(files_, "userofrl.dat", RequestRecord{"1F0.OLR", "Bob", "03-08-2026"}), 0);
  ASSERT_EQ(AppendLine(files_, "USEROFRL.DAT", "not a record"), 0);
  ASSERT_EQ(AppendRecord(files_, "USEROFRL.DAT", RequestRecord{"22ED9.OLR", "Cy", "03-09-2026"}), 0);
  EXPECT_EQ(Read("USEROFRL.DAT"),
            "AC8.OLR,Ann,03-07-2026\r\n1F0.OLR,Bob,03-08-2026\r\nnot a record\r\n22ED9.OLR,Cy,03-09-2026\r\n");
  EXPECT_TRUE(Exists("USEROFRL.DAT.LCK"));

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
  EXPECT_EQ(some.kept, 2);
  EXPECT_EQ(some.removed, 1);
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,Ann,04-01-2026\r\n22ED9.OLR,Cy,03-09-2026\r\n");
}

TEST_F(ExchangeFilesTest, ARewriteThatLeavesNothingDeletesTheFileWhenAsked) {
  scratch_.Write("WAITREQF.DAT", "Ann,AC8.OK,03-07-2026\r\n");
  auto none = [](std::string*) { return false; };
  EXPECT_EQ(RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", none).error, 0);
  EXPECT_EQ(Read("WAITREQF.DAT"), "");  // emptied, kept
  EXPECT_EQ(RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", none, true).error, 0);
  EXPECT_FALSE(Exists("WAITREQF.DAT"));
  EXPECT_FALSE(Exists("WAITREQF.NEW"));
  EXPECT_EQ(RewriteFile(files_, "WAITREQF.DAT", "WAITREQF.NEW", none).error, host::dos_error::kFileNotFound);
}

TEST_F(ExchangeFilesTest, ATemporaryFileThatExistsIsAnotherProgramsMarker) {
  scratch_.Write("USEROFRL.DAT", kThreeRequests);
  scratch_.Write("USEROFRL.TMP", "marker");
  RewriteResult result = RewriteFile(files_, "USEROFRL.DAT", "USEROFRL.TMP", [](std::string*) { return false; });
  EXPECT_EQ(result.error, host::dos_error::kFileExists);
  EXPECT_EQ(Read("USEROFRL.DAT"), kThreeRequests);
  EXPECT_EQ(Read("USEROFRL.TMP"), "marker");  // not ours to remove
}

TEST_F(ExchangeFilesTest, ARewriteThatFailsLeavesTheOldFileComplete) {
  scratch_.Write("AC8.OLR", "48213,GAMES,E:\\A.ZIP,03-07-2026\r\n48213,GAMES,E:\\B.ZIP,03-07-2026\r\n");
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
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (char writer : {'A', 'B'}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char go;
      (void)!read(start[0], &go, 1);  // returns at the parent's close: both start together
      for (int i = 0; i < kLinesEach; ++i) {
        if (AppendLine(files_, "WAITREQF.DAT", std::string(1, writer) + std::to_string(i) + ",X.OK,03-07-2026")) _exit(1);
      }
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
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::string> lines = Lines("WAITREQF.DAT");
  std::set<std::string> unique(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), 2u * kLinesEach);
  EXPECT_EQ(unique.size(), 2u * kLinesEach);
  EXPECT_TRUE(unique.contains("A199,X.OK,03-07-2026"));
  EXPECT_TRUE(unique.contains("B0,X.OK,03-07-2026"));
}

TEST(ExchangeLock, TheLockFileIsTheSharedFilesNameInUpperCaseWithLck) {
  EXPECT_EQ(ExchangeLock::LockPathOf("/srv/Work/userofrl.dat"), "/srv/Work/USEROFRL.DAT.LCK");
  EXPECT_EQ(ExchangeLock::LockPathOf("AC8.OK"), "AC8.OK.LCK");
}

}  // namespace
}  // namespace kesl::exchange
