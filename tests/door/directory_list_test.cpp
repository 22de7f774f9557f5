// The directory list: two columns of 14 per page, the page notice, the last
// page with its empty places blanked, the caller's entry, broken indexes.
#include "door/directory_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/watched_line.h"
#include "host/run_time_error.h"
#include "link/input.h"
#include "text/fields.h"

namespace kesl {
namespace {

const std::string kLongTitle = "Arcade and Action Games of the Nineties, Part One";

std::string TitleOf(int n) { return n == 2 ? kLongTitle : "Title " + std::to_string(n); }

// Row and columns of place p (1 to 28) of a page.
int RowOf(int p) { return p <= 14 ? p + 3 : p - 11; }
int NumberColOf(int p) { return p <= 14 ? 5 : 41; }
int TitleColOf(int p) { return p <= 14 ? 11 : 47; }

// A disc "Disc One" whose index CD1.IDX lists `count` directories.
struct DiscIndex {
  DiscIndex() {
    f.door().call.currentCd.name = "Disc One";
    f.door().call.currentCd.indexFile = "CD1.IDX";
  }

  void WriteIndex(int count) {
    std::vector<std::string> lines = {"Disc One * CD * 123 * LISTS"};
    for (int n = 1; n <= count; ++n)  // the long title holds a comma, so it is quoted
      lines.push_back("DIR" + std::to_string(n) + ".LST,GAMES\\D" + std::to_string(n) + ",\"" + TitleOf(n) + "\"");
    f.WriteLines("CD1.IDX", lines);
  }

  std::string At(int row, int col, size_t length) { return f.Row(row).substr(col - 1, length); }

  testing::DoorFixture f;
  testing::WatchedLine& line = testing::WatchedLine::Install(f);  // keeps what the caller is sent
};

TEST(DirectoryList, TheFirstPageShowsTwentyEightDirectoriesAndTheNotice) {
  DiscIndex d;
  testing::DoorFixture& f = d.f;
  d.WriteIndex(29);
  f.kitFixture().Type("7\r");
  const door::DirectoryAnswer answer = door::ShowDirectoryList(f.door());
  EXPECT_EQ(answer.entry, "7");
  EXPECT_EQ(answer.dirCount, 29);

  const door::DoorCall& call = f.door().call;
  EXPECT_EQ(call.cdHeader, "Disc One * CD * 123 * LISTS");
  EXPECT_EQ(call.cdListDir, "LISTS");
  EXPECT_EQ(d.At(2, 23, 9), "Disc One:");
  EXPECT_EQ(f.Foreground(2, 23), 10);
  EXPECT_EQ(f.Background(2, 23), 4);
  for (int p = 1; p <= 28; ++p) {
    const std::string number = " " + std::to_string(p);  // number text: a leading blank
    EXPECT_EQ(d.At(RowOf(p), NumberColOf(p), 3), text::PadOrCut(number, 3)) << "place " << p;
    EXPECT_EQ(d.At(RowOf(p), TitleColOf(p), 28), text::PadOrCut(TitleOf(p), 28)) << "place " << p;
    EXPECT_EQ(f.Foreground(RowOf(p), NumberColOf(p) + 1), 2) << "place " << p;
    EXPECT_EQ(f.Foreground(RowOf(p), TitleColOf(p)), 3) << "place " << p;
  }
  EXPECT_EQ(d.At(20, 3, 36), "<Total DIRs:  29>, <Screen Page:  1>");
  EXPECT_EQ(f.Foreground(20, 3), 2);
  EXPECT_EQ(d.At(20, 63, 13), std::string(13, ' '));  // more to come
}

TEST(DirectoryList, TheLastPageBlanksEveryPlaceItDoesNotFill) {
  struct Case {
    const char* typed;  // Enter on page 1, then the entry on page 2
    const char* entry;
  } cases[] = {{"\r\r", ""}, {"\r5\r", "5"}, {"\rm\r", "M"}};
  for (const Case& c : cases) {
    DiscIndex d;
    testing::DoorFixture& f = d.f;
    d.WriteIndex(29);
    f.kitFixture().Type(c.typed);
    EXPECT_EQ(door::ShowDirectoryList(f.door()).entry, c.entry);

    EXPECT_EQ(d.At(4, 5, 3), " 29");
    EXPECT_EQ(d.At(4, 11, 28), text::PadOrCut("Title 29", 28));
    for (int p = 2; p <= 28; ++p) {
      EXPECT_EQ(d.At(RowOf(p), NumberColOf(p), 3), "   ") << "place " << p;
      EXPECT_EQ(d.At(RowOf(p), TitleColOf(p), 28), std::string(28, ' ')) << "place " << p;
    }
    EXPECT_EQ(d.At(20, 63, 13), "<End of List>");
    EXPECT_EQ(f.Foreground(20, 63), 12);
  }
}

TEST(DirectoryList, AFullLastPageEndsTheListAfterOneEntry) {
  DiscIndex d;
  testing::DoorFixture& f = d.f;
  d.WriteIndex(28);
  f.kitFixture().Type("\r12\r");  // the second entry is never read
  EXPECT_EQ(door::ShowDirectoryList(f.door()).entry, "");
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 3);  // "12" and Enter wait unread
  EXPECT_EQ(d.At(17, 41, 3), " 28");
  EXPECT_EQ(d.At(20, 3, 36), "<Total DIRs:  28>, <Screen Page:  1>");
  EXPECT_EQ(d.At(20, 63, 13), "<End of List>");
}

TEST(DirectoryList, AMissingOrShortIndexIsARunTimeError) {
  DiscIndex d;
  testing::DoorFixture& f = d.f;
  auto numberOf = [&f] {
    try {
      door::ShowDirectoryList(f.door());
    } catch (const host::RunTimeError& failure) {
      return failure.number;
    }
    return 0;
  };
  EXPECT_EQ(numberOf(), 53);
  // Eight items after the header round to three directories; the third has no title.
  f.WriteLines("CD1.IDX", {"Disc One * CD * 123 * LISTS", "A.LST,A,Title A", "B.LST,B,Title B", "C.LST,C"});
  EXPECT_EQ(numberOf(), 62);
}

}  // namespace
}  // namespace kesl
