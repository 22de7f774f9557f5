// The CD list and the choice of a disc: the three columns of the list, an
// entry that keeps the earlier choice, the blacklist, request mode.
#include "door/cd_select.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/door_logs.h"
#include "door/watched_line.h"

namespace kesl {
namespace {

// The message row as it stood at one look: its text and foreground colors.
struct RowShot {
  std::string text;
  std::vector<int> fg;  // by column, from 1
};

constexpr int kMessageRow = 21;

// A door with a catalogue, the caller John Doe and the looks at the message row.
class CdSelectBench {
 public:
  CdSelectBench() {
    f.kit().caller.userName = "John Doe";
    f.WriteLines("CDLIST.ANS", {});
    line = &testing::WatchedLine::Install(f, [this] { Look(); });
  }

  // Entries "Disc 1" to "Disc n" with index files CDk.IDX; statusOf(k) gives each status.
  void WriteCatalogue(int n, const std::function<std::string(int)>& statusOf,
                      const std::string& thirdIndex = "CD3.IDX") {
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k) {
      std::string index = k == 3 ? thirdIndex : "CD" + std::to_string(k) + ".IDX";
      lines.push_back("E:\\," + statusOf(k) + ",Disc " + std::to_string(k) + "," + index + ",0,0");
    }
    f.WriteLines("CDLIST.CFG", lines);
    f.door().settings.cdCount = static_cast<int16_t>(n);
  }
  void WriteCatalogue(int n) {
    WriteCatalogue(n, [](int) { return std::string("DL"); });
  }

  void Look() {
    RowShot shot{f.Row(kMessageRow), {}};
    for (int col = 1; col <= 80; ++col) shot.fg.push_back(f.Foreground(kMessageRow, col));
    if (shots.empty() || shots.back().text != shot.text) shots.push_back(std::move(shot));
  }

  // The first look at which `text` stood at `col` of the message row; nullptr when never.
  const RowShot* Seen(const std::string& text, int col) const {
    for (const RowShot& shot : shots)
      if (shot.text.compare(col - 1, text.size(), text) == 0) return &shot;
    return nullptr;
  }

  std::vector<std::string> ActivityLines() const {
    std::vector<std::string> lines;
    std::string log = f.ActivityLog();
    for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(log.substr(at, end - at));
    return lines;
  }

  // A log line written at the end of the selection, when the clock stands where it stands now.
  std::string LogLine(char mark, const std::string& text) {
    return std::string(1, mark) + " " + door::LogStamp(f.door()) + " " + text;
  }

  testing::DoorFixture f;
  testing::WatchedLine* line = nullptr;
  std::vector<RowShot> shots;
};

TEST(CdSelect, AnEntryNamingNoDiscKeepsTheEarlierChoiceAndNamesIt) {
  struct Case {
    int earlier;
    const char* typed;
    const char* shown;  // at row 21, col 3, light red with the marked part white
    int whiteCol;
  } cases[] = {
      {0, "M\r", "Selected CD is: None.", 19},
      {0, "m\r", "Selected CD is: None.", 19},
      {0, "\r", "Selected CD is: None.", 19},
      {0, "7\r", "Selected CD is: None.", 19},  // above the CD count
      {5, "0\r", "(Pre)Selected CD is: < 5> Disc 5", 26},
      {5, "\r", "(Pre)Selected CD is: < 5> Disc 5", 26},
      {5, "99\r", "(Pre)Selected CD is: < 5> Disc 5", 26},
  };
  for (const Case& c : cases) {
    CdSelectBench bench;
    testing::DoorFixture& f = bench.f;
    bench.WriteCatalogue(6);
    f.door().call.selectedCd = static_cast<int16_t>(c.earlier);
    f.kitFixture().Type(c.typed);
    door::SelectCd(f.door());

    EXPECT_EQ(f.door().call.selectedCd, c.earlier) << c.typed;
    const RowShot* shot = bench.Seen(c.shown, 3);
    ASSERT_NE(shot, nullptr) << c.shown;
    EXPECT_EQ(shot->fg[3 - 1], 12) << c.shown;
    EXPECT_EQ(shot->fg[c.whiteCol - 1], 15) << c.shown;
    EXPECT_EQ(f.Row(kMessageRow), std::string(80, ' ')) << "the message is erased after its seconds";
    EXPECT_EQ(f.door().call.currentCd.name, c.earlier == 0 ? "" : "Disc 5");
    EXPECT_TRUE(bench.ActivityLines().empty()) << c.typed;
  }
}

TEST(CdSelect, AValidChoiceSelectsTheDiscAndLogsIt) {
  CdSelectBench bench;
  testing::DoorFixture& f = bench.f;
  bench.WriteCatalogue(6);
  f.kitFixture().Type("4\r");
  door::SelectCd(f.door());
  const door::DoorCall& call = f.door().call;
  EXPECT_EQ(call.selectedCd, 4);
  EXPECT_EQ(call.currentCd.name, "Disc 4");
  EXPECT_EQ(call.currentCd.indexFile, "CD4.IDX");
  std::vector<std::string> lines = bench.ActivityLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], bench.LogLine('*', "KESL v1.2b, Selected CD: Disc 4"));
}

TEST(CdSelect, TheBlacklistKeepsNamedCallersAway) {
  struct Case {
    const char* index;
    std::vector<std::string> blacklist;  // written as CD3.BL
    bool blacklisted;
  } cases[] = {
      {"CD3.IDX", {"Someone Else", "   John Doe  "}, true},  // blanks around the name do not count
      {"CD3.IDX", {"john doe", "John Do"}, false},          // letter case does
      {"CD3", {"John Doe"}, false},                         // no "." in the index name: no blacklist
  };
  for (const Case& c : cases) {
    CdSelectBench bench;
    testing::DoorFixture& f = bench.f;
    bench.WriteCatalogue(6, [](int) { return std::string("DL"); }, c.index);
    f.WriteLines("CD3.BL", c.blacklist);
    f.kitFixture().Type("3\r");
    door::SelectCd(f.door());

    const door::DoorCall& call = f.door().call;
    EXPECT_EQ(call.selectedCd, c.blacklisted ? 0 : 3);
    EXPECT_EQ(bench.Seen("You Have Not Access to Disc 3", 3) != nullptr, c.blacklisted);
    std::vector<std::string> lines = bench.ActivityLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.blacklisted ? bench.LogLine('!', "KESL v1.2b, On BlackList for: Disc 3")
                                      : bench.LogLine('*', "KESL v1.2b, Selected CD: Disc 3"));
    EXPECT_EQ(door::CheckBlacklist(f.door()), c.blacklisted) << c.index << " " << c.blacklist[0];
  }
}

TEST(CdSelect, RequestModeRefusesOnLineDiscsUntilAnOffLineOneOrNone) {
  struct Case {
    const char* typed;
    int selected;
    const char* logged;  // "" for no log line
  } cases[] = {
      {"1\r3\r2\r", 2, "KESL v1.2b, OLR Selected CD: Disc 2"},
      {"1\rM\r", 0, ""},
  };
  for (const Case& c : cases) {
    CdSelectBench bench;
    testing::DoorFixture& f = bench.f;
    bench.WriteCatalogue(4, [](int k) { return std::string(k == 2 ? "RL" : "DL"); });
    f.door().call.requestMode = 1;
    f.door().call.selectedCd = 0;
    f.kitFixture().Type(c.typed);
    door::SelectCd(f.door());

    EXPECT_EQ(f.door().call.selectedCd, c.selected) << c.typed;
    const RowShot* refusal = bench.Seen("Selected CD is: On-Line. Try again with Off-Line CD...", 3);
    ASSERT_NE(refusal, nullptr) << c.typed;
    EXPECT_EQ(refusal->fg[19 - 1], 15);  // "On-Line." white, the rest light magenta
    EXPECT_EQ(refusal->fg[28 - 1], 13);
    std::vector<std::string> lines = bench.ActivityLines();
    if (*c.logged == '\0') {
      EXPECT_TRUE(lines.empty()) << c.typed;
      EXPECT_NE(bench.Seen("Selected CD is: None.", 3), nullptr);
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.typed;
      EXPECT_EQ(lines[0], bench.LogLine('*', c.logged));
    }
  }
}

TEST(CdSelect, TheListStandsInThreeColumnsGreenWhenOnLine) {
  CdSelectBench bench;
  testing::DoorFixture& f = bench.f;
  bench.WriteCatalogue(42, [](int k) { return std::string(k % 2 == 1 ? "DL" : "RL"); });
  door::DrawCdList(f.door());
  EXPECT_NE(bench.line->sent().find("\x1b[17;58f\x1b[1;31;40mDisc 42"), std::string::npos);  // the caller's screen too
  struct Case {
    int k;
    int row;
    int numberCol;
    int nameCol;
    int statusCol;
  } cases[] = {
      {1, 4, 4, 9, 25},    {14, 17, 4, 9, 25},  {15, 4, 28, 33, 50},
      {28, 17, 28, 33, 50}, {29, 4, 53, 58, 75}, {42, 17, 53, 58, 75},
  };
  for (const Case& c : cases) {
    const std::string row = f.Row(c.row);
    const std::string number = (c.k < 10 ? "  " : " ") + std::to_string(c.k);
    const std::string name = "Disc " + std::to_string(c.k);
    const std::string status = c.k % 2 == 1 ? "DL" : "RL";
    const int color = c.k % 2 == 1 ? 2 : 12;
    EXPECT_EQ(row.substr(c.numberCol - 1, 3), number) << "entry " << c.k;
    EXPECT_EQ(row.substr(c.nameCol - 1, name.size()), name) << "entry " << c.k;
    EXPECT_EQ(row.substr(c.statusCol - 1, 2), status) << "entry " << c.k;
    for (int col : {c.numberCol + 2, c.nameCol, c.statusCol})
      EXPECT_EQ(f.Foreground(c.row, col), color) << "entry " << c.k << " col " << col;
  }
}

}  // namespace
}  // namespace kesl
