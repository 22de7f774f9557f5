// The CD check against real disc trees listed by the interpreter's DIR.
#include "door/cd_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "door/cd_catalogue.h"
#include "door/door_fixture.h"
#include "exchange/cd_number.h"
#include "host/run_time_error.h"
#include "support/held_by_another.h"

namespace kesl {
namespace {

// The tests run door::CheckCds against a small board directory: three disc trees behind drives D,
// E and F, a CDLIST.CFG of four stale entries and their index files. CheckCds matches the number
// in an index header with the numbers of the discs in the drives and writes root, status and name
// back into the catalogue. The fixture takes the numbers of discs one and two from real listings
// while it builds the index headers, so the trees, the drive map and the folder times must be in
// place first. A test then changes one thing, runs the check and reads CDLIST.CFG, the error log
// and any files left behind.
class CdCheckTest : public ::testing::Test {
 protected:
  CdCheckTest() {
    // Three drives D, E, F; E and F hold copies of the same disc.
    f_.dir().Write("discs/one/README.TXT", "disc one\r\n");
    f_.dir().Write("discs/two/GAMES/A.ZIP", "zip");
    f_.dir().Write("discs/two2/GAMES/A.ZIP", "zip");
    for (const auto& [letter, tree] : {std::pair{'D', "one"}, {'E', "two"}, {'F', "two2"}})
      f_.kitFixture().map().SetDrive(letter, (f_.dir().path() / "discs" / tree).string(), true);
    // The number is taken from the DIR listing, which shows the folder's time, so the two copies
    // match only when GAMES carries the same time in both trees.
    std::filesystem::last_write_time(f_.dir().path() / "discs/two2/GAMES",
                                     std::filesystem::last_write_time(f_.dir().path() / "discs/two/GAMES"));
    settings().driveCount = 3;
    settings().firstDrive = "D:\\";
    settings().cdCount = 4;
    // Root, status and name are stale on purpose; the index file and the last two items must come
    // through the check untouched. The fourth entry claims to be on-line in E:, though its header
    // number belongs to none of the drives.
    f_.WriteLines("CDLIST.CFG", {"X:\\,XX,old one,ONE.IDX,s1,s2", "X:\\,XX,old two,TWO.IDX,,",
                                 "C:\\FILES\\,DL,old hd,HD.IDX,,", "E:\\,DL,old gone,GONE.IDX,,"});
    Index("ONE.IDX", "Disc One*CD*" + std::to_string(NumberOf('D')) + "*LISTS");
    // The blank before the star belongs to the name and is expected in the catalogue as well, so
    // names are not trimmed.
    Index("TWO.IDX", "Disc Two *CD*" + std::to_string(NumberOf('E')) + "*LISTS");
    // HD instead of CD in the second field marks an entry that is not looked for in the drives.
    Index("HD.IDX", "Hard disk*HD*0*LISTS");
    Index("GONE.IDX", "Not here*CD*12345*LISTS");
  }
  door::DoorSettings& settings() { return f_.door().settings; }
  void Index(const std::string& name, const std::string& header) { f_.WriteLines(name, {header, "A.LST,GAMES,Games"}); }
  // Gives the disc number by the same listing and reading functions as the exchange code, so no
  // number is fixed here. The listing has a name of its own and is removed again, which keeps it
  // apart from D.DAT and the others that the tests look for.
  int32_t NumberOf(char drive) {
    std::string listing = (f_.dir().path() / "listing.tmp").string();
    exchange::ListDriveRoot(f_.kit().commands, std::string(1, drive) + ":\\", listing);
    int32_t number = exchange::CdNumberOfListingFile(f_.kit().files, listing);
    std::filesystem::remove(listing);
    return number;
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(f_.dir().path() / name); }

  testing::DoorFixture f_;
};

TEST_F(CdCheckTest, DiscsInTheDrivesGoOnLineTheOthersOffLineAndHdStaysAsWritten) {
  // These two hold up the expectations below: equal numbers for D and E would let entry 1 match
  // the wrong drive, and unequal ones for E and F would leave no choice between two drives.
  ASSERT_NE(NumberOf('D'), NumberOf('E'));
  ASSERT_EQ(NumberOf('E'), NumberOf('F'));
  door::CheckCds(f_.door());
  EXPECT_EQ(f_.Read("CDLIST.CFG"),
            "D:\\,DL,Disc One,ONE.IDX,s1,s2\r\n"
            "F:\\,DL,Disc Two ,TWO.IDX,,\r\n"  // the later of two matching drives
            "C:\\FILES\\,DL,Hard disk,HD.IDX,,\r\n"
            "#:\\,RL,Not here,GONE.IDX,,\r\n");
  for (const char* leftover : {"D.DAT", "E.DAT", "F.DAT", "CDLIST.NEW"}) EXPECT_FALSE(Exists(leftover)) << leftover;
}

// A disc name with a comma (from a quoted index header) stays one item, so
// every entry after it keeps its place in the catalogue.
TEST_F(CdCheckTest, ANameWithACommaStaysOneItemOfTheCatalogue) {
  // The quotes enclose the whole header, so the comma stays inside the first of its star-separated
  // fields.
  Index("ONE.IDX", "\"Games, vol 1*CD*" + std::to_string(NumberOf('D')) + "*LISTS\"");
  f_.WriteLines("CDLIST.CFG", {"X:\\,XX,old one,ONE.IDX,\"s1, s2\",s3", "X:\\,XX,old two,TWO.IDX,,",
                               "C:\\FILES\\,DL,old hd,HD.IDX,,", "E:\\,DL,old gone,GONE.IDX,,"});
  door::CheckCds(f_.door());
  EXPECT_EQ(f_.Read("CDLIST.CFG"),
            "D:\\,DL,\"Games, vol 1\",ONE.IDX,\"s1, s2\",s3\r\n"
            "F:\\,DL,Disc Two ,TWO.IDX,,\r\n"
            "C:\\FILES\\,DL,Hard disk,HD.IDX,,\r\n"
            "#:\\,RL,Not here,GONE.IDX,,\r\n");
  // Read again, each entry is its six items.
  door::ReadCdEntry(f_.door(), 1);
  EXPECT_EQ(f_.door().call.currentCd.name, "Games, vol 1");
  EXPECT_EQ(f_.door().call.currentCd.spare1, "s1, s2");
  // Unquoted, the two commas would make eight items of entry 1 instead of six, and entry 4 would
  // be read two items out of place.
  door::ReadCdEntry(f_.door(), 4);
  EXPECT_EQ(f_.door().call.currentCd.indexFile, "GONE.IDX");
}

TEST_F(CdCheckTest, ListingFileOfAnotherNodeLeavesTheCatalogueAndItsFileAlone) {
  std::string before = f_.Read("CDLIST.CFG");
  // The file stays held until the end of the test. E: is the middle drive, so the check has to
  // give up with the listing of D: already made.
  testing::HeldByAnother otherNode(f_.dir().path() / "E.DAT", "another node is listing E:");
  door::CheckCds(f_.door());
  EXPECT_EQ(f_.Read("CDLIST.CFG"), before);
  EXPECT_FALSE(Exists("D.DAT"));  // its own listing is not left to block later checks
  EXPECT_EQ(f_.Read("E.DAT"), "another node is listing E:");
  EXPECT_FALSE(Exists("CDLIST.NEW"));
  // A held file is no leftover: it is neither removed nor logged, unlike the files in the next
  // test.
  EXPECT_EQ(f_.ErrorLog(), "");
}

// Files that nobody holds were left by a check that was stopped (a node
// killed while it listed the drives): each is removed with its error-log
// line, and the check goes on, so a new disc still goes on-line.
TEST_F(CdCheckTest, ListingFilesLeftByAStoppedCheckAreRemovedAndLogged) {
  const std::vector<std::vector<std::string>> leftoverSets = {{"E.DAT"}, {"D.DAT", "F.DAT"}, {"CDLIST.NEW"},
                                                              {"D.DAT", "E.DAT", "F.DAT", "CDLIST.NEW"}};
  for (const std::vector<std::string>& leftovers : leftoverSets) {
    // Catalogue and log start afresh for each set, so the on-line entries and the number of log
    // lines come from this round alone.
    f_.WriteLines("CDLIST.CFG", {"X:\\,XX,old one,ONE.IDX,s1,s2", "X:\\,XX,old two,TWO.IDX,,",
                                 "C:\\FILES\\,DL,old hd,HD.IDX,,", "E:\\,DL,old gone,GONE.IDX,,"});
    std::filesystem::remove(f_.dir().path() / "ERRORS01.LOG");
    for (const std::string& name : leftovers) f_.dir().Write(name, "left by a killed node");
    door::CheckCds(f_.door());
    const std::string catalogue = f_.Read("CDLIST.CFG");
    EXPECT_NE(catalogue.find("D:\\,DL,Disc One"), std::string::npos) << leftovers.front() << "\n" << catalogue;
    EXPECT_NE(catalogue.find("F:\\,DL,Disc Two"), std::string::npos) << leftovers.front() << "\n" << catalogue;
    const std::string log = f_.ErrorLog();
    for (const std::string& name : leftovers) {
      // The log names a listing file with its directory and the new catalogue by its bare name.
      const std::string path = name == "CDLIST.NEW" ? name : f_.dir().str() + "\\" + name;
      EXPECT_NE(log.find("KESL v1.2b: " + path + " Left Over, Removed."), std::string::npos) << log;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(leftovers.size())) << log;
    for (const char* made : {"D.DAT", "E.DAT", "F.DAT", "CDLIST.NEW"}) EXPECT_FALSE(Exists(made)) << made;
  }
}

TEST_F(CdCheckTest, MissingIndexFailsWithoutLeavingListingsOrAHalfCatalogue) {
  std::string before = f_.Read("CDLIST.CFG");
  // HD.IDX belongs to the third entry, so the failure comes with two entries before it that could
  // already have been written.
  std::filesystem::remove(f_.dir().path() / "HD.IDX");
  try {
    door::CheckCds(f_.door());
    FAIL() << "a missing index file was passed over";
  } catch (const host::RunTimeError& failure) {
    EXPECT_EQ(failure.number, 53);
  }
  EXPECT_EQ(f_.Read("CDLIST.CFG"), before);
  for (const char* leftover : {"D.DAT", "E.DAT", "F.DAT", "CDLIST.NEW"}) EXPECT_FALSE(Exists(leftover)) << leftover;
}

TEST_F(CdCheckTest, AnUnchangedCatalogueIsLeftInPlaceAChangedOneReplaced) {
  // The inode tells a replaced file from one left in place even when both hold the same text.
  auto inode = [&] {
    struct stat st {};
    EXPECT_EQ(stat((f_.dir().path() / "CDLIST.CFG").c_str(), &st), 0);
    return st.st_ino;
  };
  // The first check turns the stale entries into settled ones; only after that can a second check
  // find nothing to change.
  door::CheckCds(f_.door());
  const std::string checked = f_.Read("CDLIST.CFG");
  const ino_t first = inode();
  door::CheckCds(f_.door());  // the same discs in the same drives
  EXPECT_EQ(f_.Read("CDLIST.CFG"), checked);
  EXPECT_EQ(inode(), first) << "an unchanged catalogue was rewritten";
  EXPECT_FALSE(Exists("CDLIST.NEW"));

  // Without GAMES the listing of F: gives another number, so E: is the one match left and entry 2
  // moves there from F:.
  std::filesystem::remove_all(f_.dir().path() / "discs/two2/GAMES");  // F: no longer holds disc two
  door::CheckCds(f_.door());
  EXPECT_NE(inode(), first);
  EXPECT_NE(f_.Read("CDLIST.CFG").find("E:\\,DL,Disc Two ,TWO.IDX"), std::string::npos) << f_.Read("CDLIST.CFG");
  EXPECT_FALSE(Exists("CDLIST.NEW"));
}

TEST_F(CdCheckTest, UnmappedDriveHasNumberZero) {
  // Counted from D:, four drives reach G:. It cannot be listed and counts as number 0, which the
  // header below then matches.
  settings().driveCount = 4;  // G: is not in the host map
  Index("GONE.IDX", "Zero disc*CD*0*LISTS");
  door::CheckCds(f_.door());
  EXPECT_NE(f_.Read("CDLIST.CFG").find("G:\\,DL,Zero disc,GONE.IDX"), std::string::npos) << f_.Read("CDLIST.CFG");
}

}  // namespace
}  // namespace kesl
