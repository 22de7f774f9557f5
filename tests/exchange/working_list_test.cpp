// The door's working copy of a waiting list: made fresh over what a cut-off
// download left, lines struck from it, and folded back so that the files
// the server listed during the download are kept.
#include "exchange/working_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "host/dos_error.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "host/held_file.h"
#include "support/held_by_another.h"
#include "support/scratch_dir.h"

namespace kesl::exchange {
namespace {

namespace fs = std::filesystem;
using kesl::testing::ScratchDir;

class WorkingListTest : public ::testing::Test {
 protected:
  WorkingListTest() : resolver_(map_), files_(resolver_), list_(WorkingListOf(dir_.str(), "AC8")) {}

  std::string Read(const std::string& name) { return ScratchDir::Read(dir_.path() / name); }
  bool Exists(const std::string& name) { return fs::exists(dir_.path() / name); }

  ScratchDir dir_;
  host::HostMap map_;
  host::PathResolver resolver_;
  host::DosFileSystem files_;
  WorkingList list_;
};

const char kThreeFiles[] = "D:\\W\\AC8\\A.ZIP\r\nD:\\W\\AC8\\B.ZIP\r\nD:\\W\\AC8\\C.ZIP\r\n";

TEST_F(WorkingListTest, NamesAreTheCallersOwnInTheDirectory) {
  EXPECT_EQ(list_.waitingList, dir_.str() + "\\AC8.OK");
  EXPECT_EQ(list_.workingCopy, dir_.str() + "\\AC8.OKT");
  EXPECT_EQ(list_.copyTemp, dir_.str() + "\\AC8.OKN");
  EXPECT_EQ(list_.foldTemp, dir_.str() + "\\AC8.OKF");
}

// A download that was cut off left its copy and both temporary files, with
// nobody holding them; the temporary file of the strikes would otherwise
// block every strike (80). Each is named for the door's log.
TEST_F(WorkingListTest, StartCopiesTheListOverWhatACutOffDownloadLeft) {
  dir_.Write("AC8.OK", kThreeFiles);
  dir_.Write("AC8.OKT", "D:\\W\\AC8\\OLD.ZIP\r\n");
  dir_.Write("AC8.OKN", "D:\\W\\AC8\\OLD.ZIP\r\n");
  dir_.Write("AC8.OKF", "D:\\W\\AC8\\OLD.ZIP\r\n");

  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  EXPECT_EQ(list_.removedLeftovers, (std::vector<std::string>{list_.workingCopy, list_.copyTemp, list_.foldTemp}));
  EXPECT_EQ(Read("AC8.OKT"), kThreeFiles);
  EXPECT_EQ(list_.copiedLines, 3);
  EXPECT_FALSE(Exists("AC8.OKN"));
  EXPECT_FALSE(Exists("AC8.OKF"));
  EXPECT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\A.ZIP"), 0);
  EXPECT_EQ(Read("AC8.OK"), kThreeFiles);  // the waiting list itself is not touched
}

// The same caller downloading on another node holds the names: this node
// touches nothing of it. The working copy stays held through the strikes
// until the fold, so a node killed meanwhile leaves a copy nobody holds.
TEST_F(WorkingListTest, TheWorkingCopyIsHeldFromStartToFold) {
  dir_.Write("AC8.OK", kThreeFiles);
  {
    testing::HeldByAnother otherNode(dir_.path() / "AC8.OKT", "the other node's copy");
    WorkingList second = WorkingListOf(dir_.str(), "AC8");
    EXPECT_EQ(StartWorkingCopy(files_, second), host::dos_error::kFileExists);
    EXPECT_EQ(Read("AC8.OKT"), "the other node's copy");
    EXPECT_TRUE(second.removedLeftovers.empty());
  }
  fs::remove(dir_.path() / "AC8.OKT");

  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  EXPECT_EQ(host::RemoveLeftover(files_, list_.workingCopy), host::LeftoverTest::kHeld);
  ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\A.ZIP"), 0);
  EXPECT_EQ(host::RemoveLeftover(files_, list_.workingCopy), host::LeftoverTest::kHeld);
  WorkingList second = WorkingListOf(dir_.str(), "AC8");
  EXPECT_EQ(StartWorkingCopy(files_, second), host::dos_error::kFileExists);
  ASSERT_EQ(FoldWorkingCopy(files_, list_), 0);
  EXPECT_FALSE(list_.copy.held());
  EXPECT_EQ(Read("AC8.OK"), "D:\\W\\AC8\\B.ZIP\r\nD:\\W\\AC8\\C.ZIP\r\n");
  EXPECT_TRUE(list_.removedLeftovers.empty());
}

TEST_F(WorkingListTest, StartWithoutAWaitingListFailsAndLeavesNoCopy) {
  EXPECT_EQ(StartWorkingCopy(files_, list_), host::dos_error::kFileNotFound);
  EXPECT_FALSE(Exists("AC8.OKT"));
}

TEST_F(WorkingListTest, StrikeRemovesTheLinesOfThePathAloneTrailingBlanksIgnored) {
  EXPECT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\A.ZIP"), host::dos_error::kFileNotFound);  // none started
  dir_.Write("AC8.OK",
             "D:\\W\\AC8\\A.ZIP  \r\n"
             "D:\\W\\AC8\\A.ZIP2\r\n"
             "D:\\W\\AC8\\B.ZIP\r\n"
             "D:\\W\\AC8\\A.ZIP\r\n");
  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\A.ZIP "), 0);
  EXPECT_EQ(Read("AC8.OKT"), "D:\\W\\AC8\\A.ZIP2\r\nD:\\W\\AC8\\B.ZIP\r\n");
  EXPECT_FALSE(Exists("AC8.OKN"));

  ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\NONE.ZIP"), 0);
  EXPECT_EQ(Read("AC8.OKT"), "D:\\W\\AC8\\A.ZIP2\r\nD:\\W\\AC8\\B.ZIP\r\n");
}

// The server lists two more files while the door sends the first batch:
// they follow the lines not sent, and the working copy goes.
TEST_F(WorkingListTest, FoldKeepsTheUnsentLinesAndWhatTheServerAddedMeanwhile) {
  dir_.Write("AC8.OK", kThreeFiles);
  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\B.ZIP"), 0);
  ASSERT_EQ(AppendLine(files_, list_.waitingList, "D:\\W\\AC8\\D.ZIP"), 0);
  ASSERT_EQ(AppendLine(files_, list_.waitingList, "D:\\W\\AC8\\E.ZIP"), 0);

  ASSERT_EQ(FoldWorkingCopy(files_, list_), 0);
  EXPECT_EQ(Read("AC8.OK"), "D:\\W\\AC8\\A.ZIP\r\nD:\\W\\AC8\\C.ZIP\r\nD:\\W\\AC8\\D.ZIP\r\nD:\\W\\AC8\\E.ZIP\r\n");
  EXPECT_FALSE(Exists("AC8.OKT"));
  EXPECT_FALSE(Exists("AC8.OKF"));
}

TEST_F(WorkingListTest, FoldOfEverythingSentLeavesAnEmptyList) {
  dir_.Write("AC8.OK", kThreeFiles);
  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  for (const char* path : {"D:\\W\\AC8\\A.ZIP", "D:\\W\\AC8\\B.ZIP", "D:\\W\\AC8\\C.ZIP"})
    ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, path), 0);
  ASSERT_EQ(FoldWorkingCopy(files_, list_), 0);
  ASSERT_TRUE(Exists("AC8.OK"));
  EXPECT_EQ(Read("AC8.OK"), "");  // the door deletes it when it finds it empty
  EXPECT_FALSE(Exists("AC8.OKT"));
}

// The sysop deleted the caller's old files during the download: the fold
// must not bring the waiting list back.
TEST_F(WorkingListTest, AWaitingListDeletedMeanwhileStaysDeleted) {
  dir_.Write("AC8.OK", kThreeFiles);
  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\A.ZIP"), 0);
  ASSERT_EQ(DeleteShared(files_, list_.waitingList), 0);

  EXPECT_EQ(FoldWorkingCopy(files_, list_), host::dos_error::kFileNotFound);
  EXPECT_FALSE(Exists("AC8.OK"));
  EXPECT_FALSE(Exists("AC8.OKT"));
  EXPECT_FALSE(Exists("AC8.OKF"));
}

TEST_F(WorkingListTest, AWaitingListMadeAnewMeanwhileIsLeftAsItIs) {
  dir_.Write("AC8.OK", kThreeFiles);
  ASSERT_EQ(StartWorkingCopy(files_, list_), 0);
  ASSERT_EQ(StrikeFromWorkingCopy(files_, list_, "D:\\W\\AC8\\A.ZIP"), 0);
  // The sysop deletes the old files, and the server lists a new batch.
  ASSERT_EQ(DeleteShared(files_, list_.waitingList), 0);
  ASSERT_EQ(AppendLine(files_, list_.waitingList, "D:\\W\\AC8\\NEW.ZIP"), 0);
  ASSERT_EQ(AppendLine(files_, list_.waitingList, "D:\\W\\AC8\\NEW2.ZIP"), 0);
  ASSERT_EQ(AppendLine(files_, list_.waitingList, "D:\\W\\AC8\\NEW3.ZIP"), 0);

  EXPECT_EQ(FoldWorkingCopy(files_, list_), 0);
  EXPECT_EQ(Read("AC8.OK"), "D:\\W\\AC8\\NEW.ZIP\r\nD:\\W\\AC8\\NEW2.ZIP\r\nD:\\W\\AC8\\NEW3.ZIP\r\n");
  EXPECT_FALSE(Exists("AC8.OKT"));
}

}  // namespace
}  // namespace kesl::exchange
