/*
 * Checks DIR listings line by line against a small tree with fixed sizes and times. The fixture
 * builds a CD tree and a hard disk tree in a scratch directory and maps drive letters onto them.
 * The tests pass a DOS argument and a resolver over such a map to DirListingLines and pick out
 * lines by index. A full listing has five heading lines, then the entries, then two lines of
 * totals. Directory times are part of the expected text, so a test that adds an entry must stamp
 * the directory again or take a new listing to compare with.
 */
#include "host/dir_listing.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

// Takes the time as UTC, since timegm ignores TZ, and sets both access and modification time. A
// failed ASSERT leaves only this helper; the calling test goes on.
void Stamp(const fs::path& path, int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  struct timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A scratch disc in a CD drive, stamped with fixed times.
class DirListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TZ belongs to the whole process, and tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    fs::path cd = scratch_.path() / "cd";
    fs::path readme = scratch_.Write("cd/readme.txt", "");
    // Growing the empty file gives it a seven-digit size, enough for two commas in the listing,
    // without writing that much text.
    fs::resize_file(readme, 1234567);
    Stamp(readme, 1999, 12, 31, 23, 59);
    // 12:02 and the 0:05 of arcade.zip are the edges of the 12-hour clock: they must show as
    // 12:02p and 12:05a.
    Stamp(scratch_.Write("cd/Files.Bbs", std::string(42, 'x')), 1995, 1, 1, 12, 2);
    Stamp(scratch_.Write("cd/A very long name.txt", "12345"), 1994, 5, 31, 6, 22);
    scratch_.Write("cd/.hidden", "not listed");
    Stamp(scratch_.Write("cd/GAMES/arcade.zip", std::string(100, 'z')), 2026, 12, 31, 0, 5);
    // Directories are stamped after their files are written, because creating an entry changes the
    // directory's own modification time. GAMES supplies the date of "." and cd that of ".." in the
    // subdirectory test.
    Stamp(cd / "GAMES", 1994, 5, 31, 6, 22);
    Stamp(cd, 1994, 5, 30, 18, 0);
    fs::create_directories(scratch_.path() / "hd");
    map_.SetDrive('E', cd.string(), true);
    map_.SetDrive('C', (scratch_.path() / "hd").string(), false);
    // The drive is mapped, but its directory is never created, which is how a drive without a disc
    // is played.
    map_.SetDrive('F', (scratch_.path() / "no-disc").string(), true);
  }

  ScratchDir scratch_;
  HostMap map_;
  // Built before SetUp fills the map, so the tests rely on the resolver seeing drives that are set
  // later. It must stay declared after map_, as members are initialised in that order.
  PathResolver resolver_{map_};
};

// The total counts the directory as a file: three files and GAMES make 4, with 5 + 42 + 1,234,567
// = 1,234,614 bytes. The dot file is neither listed nor counted, and a CD reports 0 bytes free.
TEST_F(DirListingTest, RootOfACdDriveInTheDos6Layout) {
  std::vector<std::string> lines = DirListingLines("E:\\", resolver_);
  std::vector<std::string> expected = {
      "",
      " Volume in drive E has no label",
      "(serial)",
      " Directory of E:\\",
      "",
      "AVERYL~1 TXT             5 05-31-94   6:22a",
      "FILES    BBS            42 01-01-95  12:02p",
      "GAMES        <DIR>         05-31-94   6:22a",
      "README   TXT     1,234,567 12-31-99  11:59p",
      "        4 file(s)      1,234,614 bytes",
      "                               0 bytes free",
  };
  // Fatal on purpose, as the loop below indexes both vectors by the same number.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // The serial number has no fixed value here, so only its form is checked: four hex digits, a
    // dash and four more, nine characters in all.
    if (i == 2) {
      const std::string prefix = " Volume Serial Number is ";
      ASSERT_EQ(lines[i].size(), prefix.size() + 9) << lines[i];
      EXPECT_EQ(lines[i].substr(0, prefix.size()), prefix);
      std::string serial = lines[i].substr(prefix.size());
      EXPECT_EQ(serial[4], '-') << serial;
      EXPECT_EQ(serial.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << serial;
      continue;
    }
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
  EXPECT_EQ(lines[7].substr(13, 5), "<DIR>");  // columns 14-18
}

// Five heading lines, three entries and two totals make 10. The dot entries count as files, hence
// 3 file(s), but add no bytes. The pattern does not appear in the directory line.
TEST_F(DirListingTest, SubdirectoryStartsWithDotAndDotDot) {
  std::vector<std::string> lines = DirListingLines("E:\\GAMES\\*.*", resolver_);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], " Directory of E:\\GAMES");
  EXPECT_EQ(lines[5], ".            <DIR>         05-31-94   6:22a");
  EXPECT_EQ(lines[6], "..           <DIR>         05-30-94   6:00p");
  EXPECT_EQ(lines[7], "ARCADE   ZIP           100 12-31-26  12:05a");
  EXPECT_EQ(lines[8], "        3 file(s)            100 bytes");
}

// The times are those of the host map's zone, UTC unless it names
// another, whatever zone the program runs in; the program's own zone is
// as it was afterwards.
TEST_F(DirListingTest, TimesAreInTheHostMapsZoneWhateverTheProgramsZone) {
  struct Case {
    const char* mapZone;  // "" for a map without a TZ: entry
    const char* readme;   // 1999-12-31 23:59 UTC as DIR shows it
  } cases[] = {
      {"", "12-31-99  11:59p"},
      {"UTC", "12-31-99  11:59p"},
      {"Europe/Berlin", "01-01-00  12:59a"},
      {"America/New_York", "12-31-99   6:59p"},
  };
  // Each process zone is paired with each map zone. 23:59 UTC is 0:59 of the next day in Berlin,
  // so the date turns to 01-01-00, and 18:59 of the same day in New York.
  for (const char* processZone : {"UTC", "Europe/Berlin", "America/New_York"}) {
    setenv("TZ", processZone, 1);
    tzset();
    for (const Case& c : cases) {
      // A new copy for each case keeps the zone set for one from carrying over into the next,
      // above all into the case that sets none.
      HostMap map = map_;
      if (*c.mapZone) map.SetTimeZone(c.mapZone);
      PathResolver resolver(map);
      std::vector<std::string> lines = DirListingLines("E:\\README.TXT", resolver);
      ASSERT_GE(lines.size(), 6u);
      EXPECT_EQ(lines[5], std::string("README   TXT     1,234,567 ") + c.readme) << processZone << " / " << c.mapZone;
      EXPECT_STREQ(std::getenv("TZ"), processZone);
    }
  }
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST_F(DirListingTest, PatternsAndFailures) {
  struct Case {
    const char* argument;
    std::vector<std::string> entryLinesStartingWith;  // the name columns of the entries, or the message
  } cases[] = {
      {"E:\\*.TXT", {"AVERYL~1 TXT", "README   TXT"}},
      {"e:\\readme", {"README   TXT"}},  // a name without extension stands for name.*
      {"E:\\A very long name.txt", {"AVERYL~1 TXT"}},
      {"E:\\GAMES\\ARC*.ZIP", {"ARCADE   ZIP"}},
      {"E:\\*.ARJ", {"File not found"}},
      {"E:\\NOPE\\*.*", {"Path not found"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = DirListingLines(c.argument, resolver_);
    std::vector<std::string> got;
    // Entries start at index 5, after the heading. "File not found" stands in the same place, so
    // it is gathered like an entry. Twelve characters cover the name, a blank and the extension,
    // and the messages are cut to the same width on both sides.
    for (size_t i = 5; i < lines.size(); ++i) {
      if (lines[i].find("file(s)") != std::string::npos || lines[i].find("bytes free") != std::string::npos) break;
      got.push_back(lines[i].substr(0, std::min<size_t>(lines[i].size(), 12)));
    }
    if (lines.size() == 4) got = {lines[3].substr(0, 12)};  // the path was not found: no directory line
    std::vector<std::string> want;
    for (const std::string& w : c.entryLinesStartingWith) want.push_back(w.substr(0, 12));
    EXPECT_EQ(got, want) << c.argument;
  }
  // An unmapped letter and a mapped drive without its directory give different messages, and
  // neither listing has the volume heading.
  EXPECT_EQ(DirListingLines("Q:\\", resolver_), std::vector<std::string>{"Invalid drive Q:"});
  EXPECT_EQ(DirListingLines("F:\\", resolver_), (std::vector<std::string>{"", "Not ready reading drive F"}));
}

TEST_F(DirListingTest, LinksLeadingOffTheDriveAreNotListed) {
  // Kept as the reference: the links added next must change neither the entries nor the totals.
  const std::vector<std::string> before = DirListingLines("E:\\GAMES", resolver_);
  fs::path outside = scratch_.Write("outside/shadow", "secret");
  fs::create_symlink(outside, scratch_.path() / "cd/GAMES/shadow.zip");
  fs::create_symlink(outside.parent_path(), scratch_.path() / "cd/GAMES/OUT");
  // Creating the links changed the modification time of GAMES, which the "." line shows.
  Stamp(scratch_.path() / "cd/GAMES", 1994, 5, 31, 6, 22);  // as before the links came
  EXPECT_EQ(DirListingLines("E:\\GAMES", resolver_), before);
  // Naming the link itself fails as a missing file, while going through the linked directory fails
  // as a missing path.
  std::vector<std::string> single = DirListingLines("E:\\GAMES\\SHADOW.ZIP", resolver_);
  EXPECT_EQ(single.back(), "File not found");
  std::vector<std::string> below = DirListingLines("E:\\GAMES\\OUT\\*.*", resolver_);
  EXPECT_EQ(below.back(), "Path not found");

  fs::create_symlink("arcade.zip", scratch_.path() / "cd/GAMES/same.zip");  // on the drive: listed
  std::vector<std::string> lines = DirListingLines("E:\\GAMES", resolver_);
  ASSERT_EQ(lines.size(), before.size() + 1);
  // Index 8 follows ".", ".." and ARCADE, which fill 5 to 7.
  EXPECT_EQ(lines[8].substr(0, 12), "SAME     ZIP");

  // The same directory through a link that stays on the drive: the same
  // entries, the link off the drive still left out.
  fs::create_symlink("GAMES", scratch_.path() / "cd/LINKED");
  // Listed anew because creating LINKED changed the time of the CD root, which the ".." line
  // shows.
  lines = DirListingLines("E:\\GAMES", resolver_);
  std::vector<std::string> linked = DirListingLines("E:\\LINKED", resolver_);
  ASSERT_EQ(linked.size(), lines.size());
  for (size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(linked[i], lines[i]) << i;
}

// Eight lines are five of heading, one entry and two totals: the root of a drive has no dot
// entries.
TEST_F(DirListingTest, HardDiskReportsItsFreeSpaceAndCurrentDirectoryIsTheDefault) {
  scratch_.Write("hd/KESL.CFG", "1\r\n");
  CurrentDir inside(scratch_.path() / "hd");
  std::vector<std::string> lines = DirListingLines("", resolver_);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], " Directory of C:\\");
  EXPECT_EQ(lines[5].substr(0, 12), "KESL     CFG");
  // Free space differs from machine to machine, so the test only asks that it is not the zero of a
  // CD, and then that the line ends as it should.
  EXPECT_NE(lines[7], "                               0 bytes free");
  EXPECT_EQ(lines[7].substr(lines[7].size() - 11), " bytes free");
}

// 999 and 1000 lie on either side of the first comma, and the last value is the largest that fits
// 32 bits.
TEST(DirListingFormat, ThousandsCommas) {
  EXPECT_EQ(WithThousandsCommas(0), "0");
  EXPECT_EQ(WithThousandsCommas(999), "999");
  EXPECT_EQ(WithThousandsCommas(1000), "1,000");
  EXPECT_EQ(WithThousandsCommas(1234567), "1,234,567");
  EXPECT_EQ(WithThousandsCommas(4294967295ULL), "4,294,967,295");
}

}  // namespace
}  // namespace kesl::host
