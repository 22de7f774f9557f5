// The file list: pages of 14 entries with the header skipped, the two
// column layouts, continuation lines and their letters, short lines passed
// over, the page's colors, and a missing list file.
#include "door/file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/door_logs.h"
#include "door/watched_line.h"
#include "link/door_kit.h"
#include "link/input.h"
#include "text/fields.h"

namespace kesl {
namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }

// A list line: size 15-21 and date 24-31 (first layout) or size 16-22 and date 25-32.
std::string ListLine(const std::string& name, const std::string& size, const std::string& date,
                     const std::string& description, bool firstLayout = true) {
  return text::PadOrCut(name, 12) + (firstLayout ? "  " : "   ") + text::PadLeft(size, 7) + "  " + date +
         (firstLayout ? "  " : " ") + description;
}

std::string FileName(int n) { return "FILE" + std::to_string(100 + n).substr(1) + ".ZIP"; }

std::vector<std::string> Entries(int count, bool header) {
  std::vector<std::string> lines;
  if (header)
    lines = {"  Games CD", "", "  Name        Size    Date      Description", std::string(40, '-'), "", ""};
  for (int n = 1; n <= count; ++n)
    lines.push_back(ListLine(FileName(n), std::to_string(1000 * n), "01-02-93", "Archive number " + std::to_string(n)));
  return lines;
}

// A disc whose list directory LISTS lies in the work directory, on-line.
struct ListedDisc {
  ListedDisc() {
    f.door().call.cdHeader = "Games CD * CD * 1 * " + listDir;
    f.door().call.currentCd.status = "DL";
    f.kit().state.noDisplayAbort = true;  // as the door runs: keys typed ahead wait for the menu
    f.WriteLines("FILEDESC.ANS", {});
    f.WriteLines("FILEREQ.ANS", {});
    std::filesystem::create_directory(f.dir().path() / "LISTS");
  }
  void WriteList(const std::vector<std::string>& lines) { f.WriteLines("LISTS/GAMES.LST", lines); }
  void Show(const char* typed) {
    f.kitFixture().Type(typed);
    door::ShowFileList(f.door(), " GAMES.LST ", "Games Galore");
  }
  std::string At(int row, int col, size_t length) { return f.Row(row).substr(col - 1, length); }

  testing::DoorFixture f;
  testing::WatchedLine& line = testing::WatchedLine::Install(f);  // keeps what the caller is sent
  const std::string listDir = (f.dir().path() / "LISTS").string();
};

TEST(FileList, PagesOfFourteenEntriesUntilTheEndOfTheList) {
  struct Case {
    int entries;
    bool header;
    const char* typed;  // one key per file menu run
    int lastPage;
    int firstOnLastPage;  // entry number in place 1 of the last page shown
    int filled;           // places holding entries on it
    bool endOfList;
  } cases[] = {
      {20, true, "\r\r", 2, 15, 6, true},    // the header is neither shown nor counted
      {20, true, "M\r", 1, 1, 14, false},    // M leaves at once
      {14, false, "\r\r", 2, 1, 14, true},   // exactly 14 lines: the page twice
      {28, false, "\r\r\r", 3, 0, 0, true},  // full pages end with a page of blank places
      {5, false, "\r", 1, 1, 5, true},
  };
  for (const Case& c : cases) {
    ListedDisc disc;
    testing::DoorFixture& f = disc.f;
    disc.WriteList(Entries(c.entries, c.header));
    disc.Show(c.typed);

    const std::string label = std::to_string(c.entries) + " entries, typed " + c.typed;
    EXPECT_EQ(link::RemoteWaiting(f.kit()), 0) << label << ": one menu run per key";
    EXPECT_EQ(std::filesystem::current_path(), f.dir().path()) << label;
    const std::string notice =
        "<Total Lines:  " + std::to_string(c.entries) + ">, <Screen Page:  " + std::to_string(c.lastPage) + ">";
    EXPECT_EQ(disc.At(20, 3, notice.size() + 1), notice + " ") << label;
    EXPECT_EQ(disc.At(20, 63, 13), c.endOfList ? "<End of List>" : Blanks(13)) << label;
    for (int p = 0; p < door::DoorCall::kPagePlaces; ++p) {
      const door::FilePlace& place = f.door().call.filePage[p];
      if (p < c.filled) {
        const int n = c.firstOnLastPage + p;
        const std::string letter(1, static_cast<char>('A' + p));
        EXPECT_EQ(disc.At(p + 4, 1, 14), text::PadOrCut(FileName(n), 12) + " " + letter) << label;
        EXPECT_EQ(place.description, text::PadOrCut("Archive number " + std::to_string(n), 46)) << label;
      } else {
        EXPECT_EQ(disc.At(p + 4, 1, 80), Blanks(80)) << label << ", place " << p + 1;
        EXPECT_EQ(place.name, Blanks(12)) << label;
        EXPECT_EQ(place.letter, " ") << label;
        EXPECT_EQ(place.size, Blanks(7)) << label;
        EXPECT_EQ(place.date, Blanks(8)) << label;
        EXPECT_EQ(place.description, Blanks(46)) << label;
      }
    }
  }
}

TEST(FileList, BothLayoutsContinuationLinesAndShortLines) {
  ListedDisc disc;
  testing::DoorFixture& f = disc.f;
  const std::string continuation = Blanks(33) + "continued: with sound and music for all";
  disc.WriteList({
      ListLine("ARCADE.ZIP", "123456", "01-02-93", "Arcade games from the golden age"),
      continuation,
      std::string(30, '='),  // too short to be an entry
      ListLine("BOARD.ZIP", "98765", "12-31-94", "Board games", false),
      "README.TXT",  // the last line is taken however short
  });
  disc.Show("\r");

  struct Expected {
    const char* name;
    const char* letter;
    const char* size;
    const char* date;
    std::string description;
  } expected[] = {
      {"ARCADE.ZIP  ", "A", " 123456", "01-02-93", text::PadOrCut("Arcade games from the golden age", 46)},
      {"            ", " ", "       ", "        ", text::PadOrCut("continued: with sound and music for all", 46)},
      {"BOARD.ZIP   ", "B", "  98765", "12-31-94", text::PadOrCut("Board games", 46)},
      {"README.TXT  ", "C", "       ", "        ", Blanks(46)},
  };
  for (int p = 0; p < 4; ++p) {
    const door::FilePlace& place = f.door().call.filePage[p];
    const Expected& e = expected[p];
    EXPECT_EQ(place.name, e.name) << "place " << p + 1;
    EXPECT_EQ(place.letter, e.letter) << "place " << p + 1;
    EXPECT_EQ(place.size, e.size) << "place " << p + 1;
    EXPECT_EQ(place.date, e.date) << "place " << p + 1;
    EXPECT_EQ(place.description, e.description) << "place " << p + 1;
    EXPECT_EQ(f.Row(p + 4), std::string(e.name) + " " + e.letter + e.size + "  " + e.date + "  " + e.description + " ")
        << "place " << p + 1;
  }
  EXPECT_EQ(f.door().call.filePage[4].name, Blanks(12));
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(f.Row(row).find("=========="), std::string::npos) << "row " << row;
  EXPECT_EQ(disc.At(20, 3, 36), "<Total Lines:  5>, <Screen Page:  1>");  // the short line counts
}

TEST(FileList, TheScreenFileAndTitleFollowRequestMode) {
  for (bool requestMode : {false, true}) {
    ListedDisc disc;
    testing::DoorFixture& f = disc.f;
    f.WriteLines("FILEDESC.ANS", {"File list screen"});
    f.WriteLines("FILEREQ.ANS", {"Request screen"});
    f.door().call.requestMode = requestMode;
    disc.WriteList(Entries(1, false));
    disc.Show("\r");
    EXPECT_EQ(disc.At(1, 1, 16), requestMode ? "Request screen  " : "File list screen");
    EXPECT_EQ(disc.At(2, 16, 12), "Games Galore");
    EXPECT_EQ(f.Foreground(2, 16), 10);
    EXPECT_EQ(f.Background(2, 16), 4);
  }
}

TEST(FileList, PageFieldsHaveTheirColorsAndATaggedLetterIsMagenta) {
  ListedDisc disc;
  testing::DoorFixture& f = disc.f;
  door::DoorCall& call = f.door().call;
  for (door::FilePlace& place : call.filePage) place = door::BlankFilePlace();
  call.filePage[0] = door::ListLinePlace(ListLine("ARCADE.ZIP", "123456", "01-02-93", "Arcade games"));
  call.filePage[0].letter = "A";
  call.filePage[1] = door::ListLinePlace(ListLine("BOARD.ZIP", "98765", "12-31-94", "Board games"));
  call.filePage[1].letter = "<";
  door::DrawFilePage(f.door());

  struct Field {
    int col;
    int color;
  } fields[] = {{1, 2}, {14, 15}, {16, 12}, {24, 3}, {34, 2}};  // name, letter, size, date, description
  for (const Field& field : fields) EXPECT_EQ(f.Foreground(4, field.col), field.color) << "col " << field.col;
  EXPECT_EQ(f.Row(5)[13], '<');
  EXPECT_EQ(f.Foreground(5, 14), 13);
  EXPECT_EQ(f.Foreground(5, 1), 2);
}

TEST(FileList, AMissingListFileEndsTheDoor) {
  ListedDisc disc;
  testing::DoorFixture& f = disc.f;
  const std::string listPath = disc.listDir + "\\GAMES.LST";
  const std::string stamp = door::LogStamp(f.door());  // nothing waits before the line is written
  EXPECT_THROW(disc.Show(""), link::DoorEnded);
  EXPECT_EQ(disc.At(15, 2, 21 + listPath.size()), "File Existing Error: " + listPath);
  EXPECT_EQ(f.Foreground(15, 2), 12);
  EXPECT_EQ(f.ErrorLog(), "! " + stamp + " KESL v1.2b: DIR File Error: " + listPath + "\r\n");
}

// The index names a list of the list directory: a name that could lead
// anywhere else is a missing list, whatever file it would reach.
TEST(FileList, AListFileNameThatCouldLeaveTheListDirectoryIsAMissingList) {
  for (const char* name : {"..\\KESL.CFG", "../KESL.CFG", "C:KESL.CFG", "\\KESL.CFG", "A KESL.CFG", ">KESL.CFG"}) {
    SCOPED_TRACE(name);
    ListedDisc disc;
    testing::DoorFixture& f = disc.f;
    f.WriteLines("KESL.CFG", Entries(3, false));  // would list as a file list
    f.WriteLines("LISTS/A KESL.CFG", Entries(3, false));
    const std::string listPath = disc.listDir + "\\" + name;
    f.kitFixture().Type("");
    EXPECT_THROW(door::ShowFileList(f.door(), name, "Games Galore"), link::DoorEnded);
    EXPECT_EQ(disc.At(15, 2, 21 + listPath.size()), "File Existing Error: " + listPath);
    EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: DIR File Error: " + listPath + "\r\n"), std::string::npos);
    EXPECT_EQ(f.door().call.filePage[0].name, "");  // nothing was read
  }
}

}  // namespace
}  // namespace kesl
