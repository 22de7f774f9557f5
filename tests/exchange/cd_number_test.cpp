/*
 * Checks that a disc's number is the sum of the character codes in its root listing, leaving out
 * the first four lines. Plain tests feed listings from strings, whole or cut in two, and compare
 * sums. The fixture maps DOS drives onto scratch directories and takes the number through a
 * listing file, straight from the command's output, or by drive letter, and the three ways must
 * agree. An unreadable drive or file must come out as zero.
 */
#include "exchange/cd_number.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/byte_input.h"
#include "support/scratch_dir.h"

namespace kesl::exchange {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

TEST(CdNumber, SumsTheCharacterCodesOfTheLinesAfterTheFourth) {
  host::StringByteInput listing("\r\n Volume\r\n Serial\r\n Directory\r\nAB\r\nC\r\n");
  // Line ends add nothing to the sum: 65 + 66 + 67 = 198, the same with CR LF as with bare LF.
  EXPECT_EQ(CdNumberOfListing(listing), 'A' + 'B' + 'C');
  host::StringByteInput lfOnly("1\n2\n3\n4\nAB\nC\n");
  EXPECT_EQ(CdNumberOfListing(lfOnly), 'A' + 'B' + 'C');
  host::StringByteInput short_listing("\r\n Volume\r\n Serial\r\n Directory\r\n");
  EXPECT_EQ(CdNumberOfListing(short_listing), 0);
}

// The sum over pieces, wherever they are cut, is the sum of the file.
TEST(CdNumber, ASumInPiecesIsTheSumOfTheListingFile) {
  const std::vector<std::string> listings = {
      "\r\n Volume\r\n Serial\r\n Directory\r\nAB\r\nC\r\n",
      "1\r2\r3\r4\rAB\rC",         // lone CRs
      "1\n\n3\n4\r\n\r\nAB\n\rC\n",  // empty lines, LF CR is two ends
      "1\r\n2\r\n3\r\n",           // no line after the fourth
  };
  for (const std::string& text : listings) {
    host::StringByteInput file(text);
    const int32_t whole = CdNumberOfListing(file);
    // The cut runs from 0 to the full size, so either piece may be empty, and some cuts fall
    // between a CR and its LF, where the sum has to remember the CR across two Add calls.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      ListingSum sum;
      sum.Add(std::string_view(text).substr(0, cut));
      sum.Add(std::string_view(text).substr(cut));
      EXPECT_EQ(sum.value(), whole) << ::testing::PrintToString(text) << " cut at " << cut;
    }
  }
}

TEST(CdNumber, WrapsLikeASigned32BitSum) {
  std::string big = "\n\n\n\n";
  std::string line(100000, '\xFF');  // 255 per byte
  for (int i = 0; i < 100; ++i) big += line + "\n";  // 2,550,000,000 > INT32_MAX
  host::StringByteInput listing(big);
  // 2,550,000,000 - 4,294,967,296 = -1,744,967,296, so a large listing may have a negative number.
  EXPECT_EQ(CdNumberOfListing(listing), static_cast<int32_t>(static_cast<uint32_t>(2550000000u)));
}

class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("cd/GAMES/ARCADE.ZIP", "zip");
    scratch_.Write("cd/README.TXT", "read me");
    fs::create_directories(scratch_.path() / "work");
    // The drives are set after resolver_ was built from map_, so this relies on the resolver
    // seeing later changes to the map.
    map_.SetDrive('C', (scratch_.path() / "work").string(), false);
    map_.SetDrive('D', (scratch_.path() / "cd").string(), true);
  }
  // Deletes the listing file each time, so that no call can read the lines of an earlier one.
  int32_t Number() {
    ListDriveRoot(commands_, "D:\\", "C:\\D.DAT");
    int32_t number = CdNumberOfListingFile(files_, "C:\\D.DAT");
    files_.Delete("C:\\D.DAT");
    return number;
  }

  ScratchDir scratch_;
  CurrentDir inside_{scratch_.path()};
  host::HostMap map_;
  host::PathResolver resolver_{map_};
  host::DosFileSystem files_{resolver_};
  host::CommandInterpreter commands_{resolver_, files_};
};

TEST_F(CdDriveTest, UnchangedDiscGivesTheSameNumberEveryTime) {
  int32_t first = Number();
  EXPECT_NE(first, 0);
  EXPECT_EQ(CdNumberOfRoot(commands_, "D:\\"), first);  // DIR's lines as they come: the file's number
  EXPECT_EQ(CdNumberOfDrive(commands_, 'D'), first);
  EXPECT_EQ(Number(), first);

  // Another disc in the drive: a file of another size changes the number.
  scratch_.Write("cd/README.TXT", "read me too");
  struct stat st;
  ASSERT_EQ(stat((scratch_.path() / "cd/README.TXT").c_str(), &st), 0);
  EXPECT_NE(Number(), first);
  EXPECT_EQ(CdNumberOfRoot(commands_, "D:\\"), Number());
}

TEST_F(CdDriveTest, DriveWithoutListingGivesZero) {
  EXPECT_EQ(CdNumberOfListingFile(files_, "C:\\NONE.DAT"), 0);
  // The directory behind F: is never made, which stands for a drive with no disc in it.
  map_.SetDrive('F', (scratch_.path() / "empty-drive").string(), true);
  ListDriveRoot(commands_, "F:\\", "C:\\F.DAT");
  EXPECT_EQ(CdNumberOfListingFile(files_, "C:\\F.DAT"), 0);  // "not ready": no more than four lines
  EXPECT_EQ(CdNumberOfDrive(commands_, 'F'), 0);
  EXPECT_EQ(CdNumberOfDrive(commands_, 'Q'), 0);  // "Invalid drive Q:", one line
}

}  // namespace
}  // namespace kesl::exchange
