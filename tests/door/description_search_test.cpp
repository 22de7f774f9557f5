// The description search: which lines of a list file are searched (against
// the line reader, across block boundaries too), the comparison ignoring
// case, pages of 14 matches with their letters and own directories, the end
// of the search, nothing found, and tagging from a page of matches.
#include "door/description_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "door/download_support.h"
#include "door/door_fixture.h"
#include "door/tag_store.h"
#include "door/watched_line.h"
#include "host/file.h"
#include "host/run_time_error.h"
#include "link/input.h"
#include "text/fields.h"
#include "text/items.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;

// The tests take the description search in three layers: SearchedLines, which picks the lines of a
// list file worth searching, LineHolds, which compares one line with the text, and
// SearchDescriptions, the whole dialogue with prompt, pages and file menu. The first layer is
// checked against fixed cases and against a plain rewrite of its rule over the line reader. The
// dialogue runs on a bench that writes an index and its lists to disk, queues the caller's keys
// before the search starts, and afterwards looks at the page in the call, the screen rows and the
// text sent to the caller.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// A list line of the fixed columns: name 1-12, size 15-21, date 24-31, description from 34.
std::string ListLine(const std::string& name, const std::string& description, const std::string& size = "12345") {
  // The columns before the description take 33 characters, so even the description "a game" makes
  // a line of 39, above the 36 that a line needs to be searched.
  return text::PadOrCut(name, 12) + "  " + text::PadLeft(size, 7) + "  01-02-93  " + description;
}

// The lines SearchedLines gives for a file of these bytes.
std::vector<std::string> Searched(const testing::DoorFixture& f, const std::string& bytes,
                                  size_t blockSize = door::SearchedLines::kBlock) {
  // The bytes are written as they stand, so a case decides about line ends, a Ctrl-Z and a missing
  // last line end.
  fs::path path = f.dir().Write("SCAN.LST", bytes);
  host::File file;
  EXPECT_EQ(file.Open(path.string(), host::FileMode::kInput), 0);
  door::SearchedLines lines(blockSize);
  lines.Begin(file);
  // Next hands out a view, so the text is copied before the next call can change what it points
  // to.
  std::vector<std::string> found;
  std::string_view line;
  while (lines.Next(&line)) found.emplace_back(line);
  return found;
}

// A line is searched when it does not begin with three blanks and has at least 36 characters after
// trimming. The last line is excused from the length but not from the blanks.
TEST(SearchedLines, ContinuationAndShortLinesArePassedOverExceptAShortLastLine) {
  const std::string entry1 = ListLine("ARCADE.ZIP", "Arcade games");
  const std::string entry2 = ListLine("BOARD.ZIP", "Board games");
  // The text after the blanks has 39 characters, so the length alone would let this line through
  // and only its leading blanks keep it out.
  const std::string continuation = Blanks(33) + "continued, with sound and music for all";
  const std::string exactly36 = "  " + std::string(36, 'x') + "    ";
  // The whole line is 57 characters long, but 35 are left after trimming: the blanks at the ends
  // do not count towards the 36.
  const std::string only35 = "  " + std::string(35, 'x') + Blanks(20);
  // Several cases turn on which line is the last. LAST.ZIP has 8 characters and is searched at the
  // end, while SHORT.ZIP in the middle is passed over. A second line end in a row makes an empty
  // last line, which is given as "". A Ctrl-Z makes SHORT the last line, so the entry behind it is
  // never seen.
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> searched;
  } cases[] = {
      {"mixed", entry1 + "\r\n" + continuation + "\r\n" + "SHORT.ZIP\r\n" + entry2 + "\r\nLAST.ZIP\r\n",
       {entry1, entry2, "LAST.ZIP"}},
      {"a continuation line after a short one", entry1 + "\r\nSHORT\r\n" + continuation + "\r\n" + entry2 + "\r\n",
       {entry1, entry2}},
      {"a continuation line last", entry1 + "\r\n" + continuation + "\r\n", {entry1}},
      {"a short line last, no line end", entry1 + "\r\nLAST.ZIP", {entry1, "LAST.ZIP"}},
      {"an empty line last", entry1 + "\r\n\r\n", {entry1, ""}},
      {"trimmed length 36 and 35", exactly36 + "\r\n" + only35 + "\r\n" + entry1 + "\r\n", {exactly36, entry1}},
      {"two leading blanks are no continuation", "  " + entry1 + "\r\n", {"  " + entry1}},
      {"LF and CR line ends", entry1 + "\n" + entry2 + "\r" + "END", {entry1, entry2, "END"}},
      {"a Ctrl-Z ends the text", entry1 + "\r\nSHORT\x1A" + entry2 + "\r\n", {entry1, "SHORT"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    testing::DoorFixture f;
    EXPECT_EQ(Searched(f, c.bytes), c.searched) << c.label;
  }
}

// MayHold passes over a list only when the text stands nowhere in what is
// left of it; what it keeps is read line by line as before.
TEST(SearchedLines, MayHoldPassesOverOnlyAListWithoutTheTextAnywhere) {
  const std::string entry1 = ListLine("ARCADE.ZIP", "Arcade games");
  const std::string entry2 = ListLine("BOARD.ZIP", "Board games");
  // A false answer needs the whole list in view. With blocks of 16 bytes the list goes on beyond
  // the first one, so the answer must be true although CHESS stands nowhere. Text behind a Ctrl-Z
  // is no part of the list and does not count.
  struct Case {
    const char* label;
    std::string bytes;
    size_t blockSize;
    bool mayHold;
  } cases[] = {
      {"in a line, other case", entry1 + "\r\n" + entry2 + "\r\n", door::SearchedLines::kBlock, true},
      {"nowhere", entry1 + "\r\n" + entry2 + "\r\n", door::SearchedLines::kBlock, false},
      {"only after a Ctrl-Z", entry1 + "\r\n\x1A" + ListLine("BOARD.ZIP", "chess") + "\r\n",
       door::SearchedLines::kBlock, false},
      {"nowhere, but the list is longer than a block", entry1 + "\r\n" + entry2 + "\r\n", 16, true},
      {"empty file", "", door::SearchedLines::kBlock, false},
  };
  for (const Case& c : cases) {
    testing::DoorFixture f;
    // The label picks the text: a case whose label is not exactly this one looks for CHESS.
    const std::string text = std::string(c.label) == "in a line, other case" ? "BOARD" : "CHESS";
    fs::path path = f.dir().Write("SCAN.LST", c.bytes);
    host::File file;
    ASSERT_EQ(file.Open(path.string(), host::FileMode::kInput), 0);
    door::SearchedLines lines(c.blockSize);
    lines.Begin(file);
    // MayHold is asked after Begin and before the first Next, while the whole list is still
    // unread.
    EXPECT_EQ(lines.MayHold(text), c.mayHold) << c.label;
    std::vector<std::string> after;
    std::string_view line;
    while (lines.Next(&line)) after.emplace_back(line);
    // Kept, the list reads in full; passed over, nothing of it is left.
    EXPECT_EQ(after, c.mayHold ? Searched(f, c.bytes, c.blockSize) : std::vector<std::string>{}) << c.label;
  }
}

// The same rule over the project's line reader, line by line.
std::vector<std::string> SearchedByLineReader(const std::string& bytes) {
  host::StringByteInput in(bytes);
  std::vector<std::string> found;
  std::string line;
  while (text::ReadLine(in, &line)) {
    // Asked straight after the read, AtEnd tells whether the line just read was the last one.
    const bool last = text::AtEnd(in);
    // The blanks are tested before the length, so a continuation line at the very end is still
    // passed over.
    if (line.starts_with("   ")) continue;
    if (last || text::TrimBoth(line).size() >= 36) found.push_back(line);
  }
  return found;
}

TEST(SearchedLines, AgreesWithTheLineReaderAcrossBlockBoundaries) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(20261231);
  const char* ends[] = {"\r\n", "\n", "\r"};
  // In the rounds with blocks of up to 64 bytes, a long line of 200 or more characters runs
  // through several blocks and has to be joined again. The last round uses the real block size,
  // with a file and long lines to suit it.
  struct Round {
    size_t blockSize;
    size_t fileSize;
    size_t longLine;  // the length of the occasional long line
  } rounds[] = {{1, 3'000, 200}, {2, 3'000, 200}, {3, 5'000, 200}, {7, 5'000, 300}, {64, 20'000, 500},
                {door::SearchedLines::kBlock, 400'000, 70'000}};
  // Every place of a block boundary in small texts: a CR LF split, a last line.
  const std::string entry = ListLine("ARCADE.ZIP", "Arcade games");
  const std::vector<std::string> texts = {"SHORT\r\n", "SHORT\r\r\n", entry + "\r\nX\r\n", entry + "\rX\n\r"};
  // The sizes run from one byte to one more than the text, so a boundary falls at each place in
  // turn. For "SHORT\r\n", a block of 6 ends between CR and LF, which must still count as one line
  // end; a block of 8 holds the text with room to spare.
  for (const std::string& bytes : texts)
    for (size_t blockSize = 1; blockSize <= bytes.size() + 1; ++blockSize) {
      testing::DoorFixture f;
      EXPECT_EQ(Searched(f, bytes, blockSize), SearchedByLineReader(bytes)) << "block " << blockSize;
    }
  for (const Round& r : rounds) {
    for (int variant = 0; variant < 8; ++variant) {
      std::string bytes;
      while (bytes.size() < r.fileSize) {
        // Of 20 kinds, 0 makes a continuation line, 1 a line with two leading blanks, which is
        // none, and 2 a long line. The others are plain lines of 0 to 89 letters, on both sides of
        // the limit of 36.
        const int kind = static_cast<int>(random() % 20);
        std::string line = kind == 0 ? Blanks(3) : kind == 1 ? Blanks(2) : "";
        const size_t length = kind == 2 ? r.longLine + random() % 100 : random() % 90;
        for (size_t i = 0; i < length; ++i) line += static_cast<char>('A' + random() % 26);
        // An empty line ended by LF after a line ended by CR joins with it to a CR LF. The
        // expected lines are therefore read back from the bytes and not collected here.
        bytes += line + ends[random() % 3];
      }
      if (variant % 4 == 1) bytes += "LAST";  // no line end after the last line
      if (variant % 4 == 2) bytes += "\r\n";  // an empty last line
      const std::string label = "block " + std::to_string(r.blockSize) + ", variant " + std::to_string(variant);
      testing::DoorFixture f;
      std::vector<std::string> got = Searched(f, bytes, r.blockSize);
      std::vector<std::string> expected = SearchedByLineReader(bytes);
      // The counts must agree first, or the loop would read past the end of the shorter list.
      // Comparing line by line then names the first difference instead of printing two whole
      // lists.
      ASSERT_EQ(got.size(), expected.size()) << label;
      for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << label << ", line " << i;
    }
  }
}

TEST(LineHolds, AnywhereInTheLineLetterCaseIgnored) {
  // In ASCII, "@" and the grave accent lie 32 apart, as do "[" and "{", just like a capital and
  // its small letter. A comparison that folded case by that distance for other characters too
  // would take them for equal. The "ZI" cases have the text running past the end of the line, once
  // in a line shorter than the text itself.
  struct Case {
    std::string line;
    const char* text;
    bool holds;
  } cases[] = {
      {"ARCADE.ZIP    1234  01-02-93  games", "ARCADE", true},  // the name column counts
      {"pacman for the pc: arcade classic", "ARCADE", true},
      {"Mixed ArCaDe case", "ARCADE", true},
      {"the text at the very end: ZIP", "ZIP", true},
      {"ends in ZI", "ZIP", false},
      {"ZI", "ZIP", false},
      {"1994 #1 $5 %x &y ~z _-.!", "#1 $5", true},
      {"grave ` accent", "`", true},
      {"@ is not the capital of the grave accent", "`", false},
      {"{ is not the bracket", "[", false},
      {"\x84 and \xa4 stay as they are", "\xA4", true},
      {"nothing here", "ARCADE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(door::LineHolds(c.line, c.text), c.holds) << c.line << " / " << c.text;
}

// A disc E: whose index CD07.IDX names directories DIR1, DIR2, ... with
// their lists DIRn.LST in LISTS, a remote caller with an hour left.
class SearchBench {
 public:
  // The current disc is set directly, without a catalogue, so a search starts with reading
  // CD07.IDX, which Disc writes. A test that does not call Disc has no index.
  SearchBench() {
    door::Door& door = f.door();
    door.call.currentCd = {"E:\\", "DL", "Games CD", "CD07.IDX", "", ""};
    door.call.nodeDir = "\\NODE01";
    door.call.byteLimit = 10'000'000;
    f.kit().state.endMinute = 12 * 60 + 60;  // the fake clock stands at 12:00
    f.kit().state.noDisplayAbort = true;        // keys typed ahead wait for their prompts
    f.WriteLines("FILEDESC.ANS", {});
    fs::create_directory(f.dir().path() / "LISTS");
    fs::create_directory(f.dir().path() / "NODE01");
  }

  // listDirInHeader: the list directory as the index header names it.
  void Disc(const std::vector<std::vector<std::string>>& lists, const std::string& listDirInHeader = "") {
    // The fourth field of the header is the list directory; without an argument it is the absolute
    // path of LISTS.
    std::vector<std::string> index = {"Games CD * CD * 7 * " + (listDirInHeader.empty() ? listDir : listDirInHeader)};
    for (size_t d = 1; d <= lists.size(); ++d) {
      const std::string n = std::to_string(d);
      index.push_back("DIR" + n + ".LST,DIR" + n + ",Directory " + n);
      // A directory without entries still gets its file, since a list file that is missing ends
      // the search with an error.
      f.WriteLines("LISTS/DIR" + n + ".LST", lists[d - 1]);
    }
    f.WriteLines("CD07.IDX", index);
  }

  // The keys are queued before the search runs, so the string must hold the answers to all prompts
  // in order: first the text with its Enter, then one answer for each run of the file menu.
  void Search(const std::string& typed) {
    f.kitFixture().Type(typed);
    door::SearchDescriptions(f.door());
  }

  // What the caller was sent, without the ANSI sequences.
  std::string Plain() const { return testing::PlainText(line.sent()); }
  // Counts in the whole of what was sent, so a text that was later covered or erased on the screen
  // still counts.
  int Count(const std::string& part) const {
    const std::string sent = Plain();
    int n = 0;
    for (size_t at = sent.find(part); at != std::string::npos; at = sent.find(part, at + 1)) ++n;
    return n;
  }
  int MenuRuns() const { return Count("min. left >"); }  // the file menu shows the minutes on each run
  // The text is given in capitals, as the search shows it, whatever case was typed.
  bool NothingFound(const std::string& text) const {
    return Count("Sorry, seems to be No or No More " + text + " here...") == 1;
  }

  testing::DoorFixture f;
  // The watched line and the list directory are made from f, so f must stay declared before them.
  // Members are set up before the constructor's body runs, so the line is already in place by
  // then.
  testing::WatchedLine& line = testing::WatchedLine::Install(f);
  const std::string listDir = (f.dir().path() / "LISTS").string();
};

TEST(SearchDescriptions, MatchesOfSeveralDirectoriesMakeOnePageWithTheirLettersAndPaths) {
  SearchBench bench;
  testing::DoorFixture& f = bench.f;
  // DIR1 gives three matches, DIR2 and the empty DIR3 none, DIR4 one. The letters run on across
  // directories, so SHOOT.ZIP is D, and its path must be DIR4 while A to C keep DIR1.
  bench.Disc({
      {ListLine("ARCADE.ZIP", "Arcade games from the golden age"), ListLine("BOARD.ZIP", "Board games, no match"),
       ListLine("PACMAN.ZIP", "the arcade classic, ARCADE perfect"),  // twice in one line: found once
       ListLine("INVADERS.ZIP", "Space invaders, arCade style")},
      {ListLine("EDITOR.ZIP", "A text editor")},
      {},
      {ListLine("SHOOT.ZIP", "Shooter of the ARCADE halls")},
  });
  // The first Enter ends the text and the second answers the file menu; no key may be left over,
  // as the check of RemoteWaiting below demands.
  bench.Search("arcade\r\r");  // lower-case text; Enter at the page's menu

  const char* names[] = {"ARCADE.ZIP", "PACMAN.ZIP", "INVADERS.ZIP", "SHOOT.ZIP"};
  const char* paths[] = {"DIR1", "DIR1", "DIR1", "DIR4"};
  for (int p = 0; p < door::DoorCall::kPagePlaces; ++p) {
    const door::FilePlace& place = f.door().call.filePage[p];
    if (p < 4) {
      EXPECT_EQ(place.name, text::PadOrCut(names[p], 12)) << p;
      EXPECT_EQ(place.letter, std::string(1, static_cast<char>('A' + p))) << p;
      EXPECT_EQ(place.size, "  12345") << p;
      EXPECT_EQ(place.date, "01-02-93") << p;
      EXPECT_EQ(place.dirPath, paths[p]) << p;
      EXPECT_EQ(f.Row(p + 4).substr(0, 14), text::PadOrCut(names[p], 12) + " " + place.letter) << p;
    } else {
      // Unused places hold blanks in the full width of their fields, not empty strings, and their
      // screen rows are blank too.
      EXPECT_EQ(place.name, Blanks(12)) << p;
      EXPECT_EQ(place.letter, " ") << p;
      EXPECT_EQ(place.description, Blanks(46)) << p;
      EXPECT_EQ(f.Row(p + 4), Blanks(80)) << p;
    }
  }
  EXPECT_EQ(f.door().call.filePage[1].description, text::PadOrCut("the arcade classic, ARCADE perfect", 46));
  EXPECT_EQ(bench.Count("<End of Search>"), 1);  // at row 19, col 64, until the menu's minutes cover it
  EXPECT_EQ(f.Row(2).substr(14, 4), "< 4>");  // the last directory searched
  EXPECT_EQ(f.Row(2).substr(22, 18), "Files found: < 4> ");
  EXPECT_EQ(f.Foreground(2, 15), 10);
  EXPECT_EQ(f.Background(2, 15), 4);
  EXPECT_EQ(f.door().call.cdListDir, bench.listDir);  // from the index header
  EXPECT_EQ(bench.MenuRuns(), 1);
  EXPECT_FALSE(bench.NothingFound("ARCADE"));
  EXPECT_FALSE(f.door().call.mixedDirPage);
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 0);
  // The current directory belongs to the whole process, so a search that moved it would upset
  // relative paths in whatever runs afterwards.
  EXPECT_EQ(fs::current_path(), f.dir().path());
}

TEST(SearchDescriptions, AMatchReadsItsColumnsInEitherLayoutAsTheFileListDoes) {
  SearchBench bench;
  // The second layout: size in 16-22 and date in 25-32, one column further right.
  const std::string second = text::PadOrCut("WIDE.ZIP", 12) + "   " + text::PadLeft("1234567", 7) + "  12-31-94 " +
                             "Arcade games, second layout";
  // Both sizes have seven digits and fill their column, so reading one column too far left or
  // right would lose a digit. The description starts at column 34 in both layouts, since the
  // second has one blank less after the date.
  bench.Disc({{ListLine("ARCADE.ZIP", "Arcade games, first layout", "7654321"), second}});
  bench.Search("arcade\r\r");
  const struct {
    const char *name, *size, *date;
  } places[] = {{"ARCADE.ZIP", "7654321", "01-02-93"}, {"WIDE.ZIP", "1234567", "12-31-94"}};
  for (int p = 0; p < 2; ++p) {
    const door::FilePlace& place = bench.f.door().call.filePage[p];
    EXPECT_EQ(place.name, text::PadOrCut(places[p].name, 12)) << p;
    EXPECT_EQ(place.size, places[p].size) << p;
    EXPECT_EQ(place.date, places[p].date) << p;
    EXPECT_EQ(place.letter, std::string(1, static_cast<char>('A' + p))) << p;
    EXPECT_EQ(place.dirPath, "DIR1") << p;
  }
  EXPECT_EQ(bench.f.door().call.filePage[1].description, text::PadOrCut("Arcade games, second layout", 46));
}

TEST(SearchDescriptions, PagesOfFourteenTheEndOfSearchAndNothingMoreFound) {
  // A page that fills up is shown before the end is known: with 14 matches the menu runs, the
  // search goes on and then finds nothing more. With 15, the second page holds one match and meets
  // the end of the lists, so it carries the end mark and no apology follows. With 28, both pages
  // are full and the apology comes last. After M the search stops with one match unread, so
  // neither text appears.
  struct Case {
    int matches;
    const char* menuKeys;  // one answer a file menu run
    int menuRuns;
    int endOfSearch;       // "<End of Search>" shown
    bool nothingFound;     // "Sorry, seems to be No or No More ..."
    int lastPageFilled;
  } cases[] = {
      {0, "", 0, 0, true, 0},
      {1, "\r", 1, 1, false, 1},
      {14, "\r", 1, 0, true, 14},  // the full page, then nothing more
      {15, "\r\r", 2, 1, false, 1},
      {28, "\r\r", 2, 0, true, 14},
      {15, "M\r", 1, 0, false, 14},  // M leaves after the first page
  };
  for (const Case& c : cases) {
    SearchBench bench;
    std::vector<std::string> dir1, dir2;
    // With 15 matches DIR1 gets 8 and DIR2 gets 7. The first page then takes all 8 and 6 more from
    // DIR2, so it crosses from one list to the next, and the search must resume inside DIR2 for
    // the last one.
    for (int n = 1; n <= c.matches; ++n)  // matches alternate between the directories, among other lines
      (n % 2 ? dir1 : dir2).push_back(ListLine("FILE" + std::to_string(n) + ".ZIP", "a Wanted archive"));
    dir1.push_back(ListLine("OTHER.ZIP", "an archive of another kind"));
    bench.Disc({dir1, dir2});
    // The spare Enter catches a wrong number of menu runs: one run too many would use it up, one
    // too few would leave a second key waiting.
    bench.Search(std::string("wanted\r") + c.menuKeys + "\r");  // one Enter to spare

    const std::string label = std::to_string(c.matches) + " matches, keys " + c.menuKeys;
    EXPECT_EQ(link::RemoteWaiting(bench.f.kit()), 1) << label << ": the spare Enter is left";
    EXPECT_EQ(bench.MenuRuns(), c.menuRuns) << label;
    EXPECT_EQ(bench.Count("<End of Search>"), c.endOfSearch) << label;
    EXPECT_EQ(bench.NothingFound("WANTED"), c.nothingFound) << label;
    const auto& page = bench.f.door().call.filePage;
    // Places below lastPageFilled must be filled and the rest blank, so a short second page may
    // not keep names from the first. With no matches there is no page to look at.
    for (int p = 0; p < door::DoorCall::kPagePlaces && c.matches > 0; ++p)
      EXPECT_EQ(page[p].name == Blanks(12), p >= c.lastPageFilled) << label << ", place " << p;
    EXPECT_FALSE(bench.f.door().call.mixedDirPage) << label;
  }
}

TEST(SearchDescriptions, EnterAtThePromptReadsNothing) {
  SearchBench bench;  // no index file: reading it would end the call
  bench.Search("\r");
  EXPECT_EQ(link::RemoteWaiting(bench.f.kit()), 0);
  EXPECT_EQ(bench.MenuRuns(), 0);
  EXPECT_EQ(bench.Count("Sorry"), 0);
  EXPECT_NE(bench.Plain().find("Enter TEXT <Max. 8 Char> to Search, <Enter for Abort>: "), std::string::npos);
}

TEST(SearchDescriptions, TheListDirectoryAbsoluteOrBelowTheWorkDirectory) {
  for (const char* header : {"", "LISTS", ".\\LISTS"}) {
    SearchBench bench;
    // The match in the second list matters: a relative list directory has to lead to the right
    // place for the later file as well as for the first.
    bench.Disc({{ListLine("GAME.ZIP", "a game")}, {ListLine("TOOL.ZIP", "a tool for the game")}}, header);
    bench.Search("GAME\r\r");
    EXPECT_EQ(bench.f.door().call.filePage[1].name, text::PadOrCut("TOOL.ZIP", 12)) << header;
    EXPECT_EQ(bench.Count("<End of Search>"), 1) << header;
    EXPECT_EQ(fs::current_path(), bench.f.dir().path()) << header;
  }
}

TEST(SearchDescriptions, AMissingListFileIsARunTimeError) {
  SearchBench bench;
  bench.Disc({{ListLine("GAME.ZIP", "a game")}, {}});
  // The list is removed after Disc has written it, so the index still names it. DIR1 has a match,
  // so the search is already under way when the error comes.
  fs::remove(bench.f.dir().path() / "LISTS/DIR2.LST");
  bench.f.kitFixture().Type("GAME\r");
  try {
    door::SearchDescriptions(bench.f.door());
    ADD_FAILURE() << "the search went on without DIR2.LST";
  } catch (const host::RunTimeError& error) {
    EXPECT_EQ(error.number, host::run_time::kFileNotFound);
    EXPECT_NE(error.detail.find("DIR2.LST"), std::string::npos) << error.detail;
  }
  // The caller is told before the error leaves the search, so the message is in the sent text
  // although the call did not return normally.
  EXPECT_EQ(bench.Count("File not found - Please report to sysop!"), 1);
}

TEST(SearchDescriptions, AListFileNameThatCouldLeaveTheListDirectoryIsAMissingList) {
  for (const char* name : {"..\\KESL.CFG", "../KESL.CFG", "A B.LST", ">DIR1.LST"}) {
    SCOPED_TRACE(name);
    SearchBench bench;
    bench.Disc({{ListLine("GAME.ZIP", "a game")}});
    // This file lies in the work directory, just above LISTS, and its line would match the search.
    // A name that was followed there would therefore show SECRET.ZIP to the caller.
    bench.f.WriteLines("KESL.CFG", {ListLine("SECRET.ZIP", "a game in the board's settings")});
    // Replaces the index that Disc wrote, so the odd name is the only list of the disc.
    bench.f.WriteLines("CD07.IDX", {"Games CD * CD * 7 * " + bench.listDir, std::string(name) + ",DIR1,Directory 1"});
    bench.f.kitFixture().Type("GAME\r");
    try {
      door::SearchDescriptions(bench.f.door());
      ADD_FAILURE() << "the search read " << name;
    } catch (const host::RunTimeError& error) {
      EXPECT_EQ(error.number, host::run_time::kFileNotFound);
      // The detail gives the name exactly as the index has it, joined to the list directory with a
      // backslash.
      EXPECT_EQ(error.detail, bench.listDir + "\\" + name);
    }
    EXPECT_EQ(bench.Count("File not found - Please report to sysop!"), 1);
    EXPECT_EQ(bench.Count("SECRET.ZIP"), 0);
  }
}

TEST(SearchDescriptions, AMatchIsTaggedFromItsOwnDirectory) {
  SearchBench bench;
  testing::DoorFixture& f = bench.f;
  bench.Disc({{ListLine("GAME.ZIP", "a game", "50000")}, {ListLine("TOOL.ZIP", "a tool for the game", "20000")}});
  // T starts tagging and B picks the second match, which came from the second directory.
  bench.Search("GAME\rT\rB\r\r");  // tag B, then the next page

  const door::TagRecord tag = door::ReadTag(f.door(), 1);
  EXPECT_EQ(door::ReadTagCount(f.door()), 1);
  // The tag holds the disc's root joined with the directory of the match itself, DIR2, and not
  // that of the first match on the page. Its fields are padded with blanks on the right, hence the
  // trimming.
  EXPECT_EQ(text::TrimRight(tag.dirPath), "E:\\DIR2");
  EXPECT_EQ(text::TrimRight(tag.name), "TOOL.ZIP");
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 0);
}

}  // namespace
}  // namespace kesl
