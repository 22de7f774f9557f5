// The status area, rows 24 and 25, compared cell by cell with the layout:
// each field placed at its column in its colors, the rest blank in black
// on grey up to column 79; column 80 is left alone.
#include "link/status_line.h"

#include <gtest/gtest.h>

#include "link/input_fixture.h"

namespace kesl::link {
namespace {

using host::DoorAttribute;
using testing::InputFixture;

// One row as the layout describes it: blanks in black on grey, then fields
// put at their columns.
struct Row {
  // Index 0 is column 1, so the strings end at column 79. Column 80 is left out here and checked
  // separately by the test.
  std::string text = std::string(79, ' ');
  std::vector<unsigned char> attr = std::vector<unsigned char>(79, DoorAttribute(0, 7));
  // Columns count from 1 as on the screen: Put(73, "X", 23, 0) changes index 72. A later field
  // overwrites an earlier one. Nothing is clipped, so a field must end by column 79.
  void Put(int col, const std::string& field, int fg = 0, int bg = 7) {
    for (size_t i = 0; i < field.size(); ++i) {
      text[col - 1 + i] = field[i];
      attr[col - 1 + i] = DoorAttribute(fg, bg);
    }
  }
};

// Compares characters and attributes cell by cell and doesn't stop at the first difference. A
// failure prints the drawn row above the expected one, so a shifted field is easy to spot.
void ExpectRow(const host::ScreenModel& screen, int row, const Row& expected, const std::string& what) {
  for (int col = 1; col <= 79; ++col) {
    const host::Cell& cell = screen.At(row, col);
    EXPECT_EQ(cell.ch, static_cast<unsigned char>(expected.text[col - 1]))
        << what << ": row " << row << ", column " << col << "\n  drawn: " << screen.RowText(row)
        << "\n  layout: " << expected.text;
    EXPECT_EQ(cell.attr, expected.attr[col - 1]) << what << ": row " << row << ", column " << col;
  }
}

struct Case {
  const char* what;
  // Changes the fixture's state or caller just before drawing; row24 and row25 then hold the
  // complete expected rows, not only the part that differs.
  std::function<void(CallState&, CallerInfo&)> set;
  Row row24;
  Row row25;
};

// The fixture's call: 2400 bits per second, JOHN DOE, 60 minutes left,
// KESL-Rom Door v1.2b, logged on at 12:00, now 12:34.
Row BaseRow24(const std::string& rateAndName, const std::string& flags, const std::string& level, int minutes) {
  Row row;
  // The opening bracket is added here and the closing one comes with the argument, as in "2400)
  // JOHN DOE". Column 3 stays blank and the bracket stands in column 4.
  row.Put(3, " (" + rateAndName);
  row.Put(40, flags);
  row.Put(46, level);
  row.Put(62, "Timeleft :  " + std::to_string(minutes));  // the number with its leading blank
  return row;
}

Row BaseRow25(const std::string& flag, int flagFg = 0, int flagBg = 7) {
  Row row;
  // Fills columns 1 to 17, so the 48 columns in which the door's name is centred start at 18.
  row.Put(1, "  KESL Door Kit  ", 1, 7);
  row.Put(18 + 14, "KESL-Rom Door v1.2b");  // (48 - 19) / 2 = 14 blanks first
  row.Put(68, "12:00");
  // A single cell directly before the clock, which takes columns 74 to 78. Only this cell changes
  // its colors with the exit flags.
  row.Put(73, flag, flagFg, flagBg);
  row.Put(74, "12:34");
  return row;
}

TEST(DrawStatusLine, BothRowsAsLaidOut) {
  const std::string base = "2400) JOHN DOE";
  Row node3 = BaseRow24(base, "(BA)", "(GR)", 60);
  // The node number covers two cells. The blank after "3" matters, because it carries the same
  // yellow on red as the second digit of "12".
  node3.Put(1, "3 ", 14, 4);
  Row node12 = BaseRow24(base, "(BA)", "(GR)", 60);
  node12.Put(1, "12", 14, 4);
  Case cases[] = {
      {"remote caller", [](CallState&, CallerInfo&) {}, BaseRow24(base, "(BA)", "(GR)", 60), BaseRow25(" ")},
      {"local caller", [](CallState& s, CallerInfo&) { s.baudRate = 1; },
       BaseRow24("Local) JOHN DOE", "(BA)", "(GR)", 60), BaseRow25(" ")},
      {"network node 3", [](CallState& s, CallerInfo&) { s.networkMode = true, s.nodeNumber = 3; }, node3,
       BaseRow25(" ")},
      {"network node 12", [](CallState& s, CallerInfo&) { s.networkMode = true, s.nodeNumber = 12; }, node12,
       BaseRow25(" ")},
      {"node outside network mode", [](CallState& s, CallerInfo&) { s.nodeNumber = 3; },
       BaseRow24(base, "(BA)", "(GR)", 60), BaseRow25(" ")},
      {"every flag", [](CallState& s, CallerInfo&) { s.printerFlag = true; },
       BaseRow24(base, "(PBA)", "(GR)", 60), BaseRow25(" ")},
      {"no flag", [](CallState& s, CallerInfo&) { s.pageBellFlag = s.callerAlarmFlag = false; },
       BaseRow24(base, "()", "(GR)", 60), BaseRow25(" ")},
      {"printer only", [](CallState& s, CallerInfo&) { s.printerFlag = true, s.pageBellFlag = s.callerAlarmFlag = false; },
       BaseRow24(base, "(P)", "(GR)", 60), BaseRow25(" ")},
      {"no ANSI", [](CallState& s, CallerInfo&) { s.ansiLevel = 0; }, BaseRow24(base, "(BA)", "(NGR)", 60),
       BaseRow25(" ")},
      {"AVT", [](CallState& s, CallerInfo&) { s.ansiLevel = 2; }, BaseRow24(base, "(BA)", "(AVT)", 60),
       BaseRow25(" ")},
      {"5 minutes left", [](CallState& s, CallerInfo&) { s.minutesShown = 5; }, BaseRow24(base, "(BA)", "(GR)", 5),
       BaseRow25(" ")},
      {"exit to DOS", [](CallState& s, CallerInfo&) { s.exitToDosFlag = true; }, BaseRow24(base, "(BA)", "(GR)", 60),
       BaseRow25("X", 23, 0)},
      {"sysop next", [](CallState& s, CallerInfo&) { s.sysopNextFlag = true; }, BaseRow24(base, "(BA)", "(GR)", 60),
       BaseRow25("N", 23, 0)},
  };
  for (const Case& c : cases) {
    InputFixture door;
    door.clock().Set(host::DateTime{2026, 12, 31, 12, 34, 56, 4});
    // Makes "(BA)" the normal flag text. It must come before c.set, which clears these flags in
    // some cases.
    door.kit().state.pageBellFlag = door.kit().state.callerAlarmFlag = true;
    c.set(door.kit().state, door.kit().caller);
    // Markers in column 80 with an attribute that the status rows don't use. If drawing touched
    // that column, the checks after it would find the marker changed.
    door.screen().Put(24, 80, host::Cell{'#', 0x1f});
    door.screen().Put(25, 80, host::Cell{'#', 0x1f});
    DrawStatusLine(door.kit());
    ExpectRow(door.screen(), 24, c.row24, c.what);
    ExpectRow(door.screen(), 25, c.row25, c.what);
    EXPECT_EQ(door.screen().At(24, 80), (host::Cell{'#', 0x1f})) << c.what;
    EXPECT_EQ(door.screen().At(25, 80), (host::Cell{'#', 0x1f})) << c.what;
  }
}

TEST(DrawStatusLine, LeavesWindowOneCurrentWithItsCursor) {
  InputFixture door;
  host::ScreenModel& screen = door.screen();
  // Color and cursor position are set apart from their defaults, so the checks below can tell a
  // restored state from one that was merely reset.
  screen.SetAttribute(DoorAttribute(14, 1));
  screen.Locate(7, 12);
  DrawStatusLine(door.kit());
  EXPECT_EQ(screen.currentWindow(), 1);
  EXPECT_EQ(screen.cursorRow(), 7);
  EXPECT_EQ(screen.cursorCol(), 12);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.attribute(), DoorAttribute(14, 1));
  // Written as the door would write, to show that output really continues at the old position and
  // not just that the getters report it.
  screen.Write("x");
  EXPECT_EQ(screen.At(7, 12).ch, 'x');
  EXPECT_EQ(door.Sent(), "");  // for the sysop only
}

TEST(DrawStatusLine, AFullLineKeepsItsPendingWrap) {
  InputFixture door;
  host::ScreenModel& screen = door.screen();
  // Exactly 80 characters fill row 1, and the move to the next row is still pending. If drawing
  // carried out that wrap, the line end below would put "next" in row 3, not row 2.
  screen.Write(std::string(80, '='));
  DrawStatusLine(door.kit());
  screen.Write("\r\nnext");
  EXPECT_EQ(screen.RowText(2).substr(0, 4), "next");
}

TEST(LocalPadToColumn, BlanksUpToTheColumn) {
  struct PadCase {
    int from;
    int to;
    int cursorAfter;
  } cases[] = {{5, 10, 10}, {10, 10, 10}, {12, 10, 12}, {1, 80, 80}};
  for (const PadCase& c : cases) {
    InputFixture door;
    host::ScreenModel& screen = door.screen();
    // Columns 1 to 30 are filled first, so the blanks checked below were written over text there.
    screen.Write(std::string(30, 'x'));
    screen.Locate(1, c.from);
    LocalPadToColumn(door.kit(), c.to);
    EXPECT_EQ(screen.cursorCol(), c.cursorAfter) << c.from << " to " << c.to;
    for (int col = c.from; col < c.to; ++col) EXPECT_EQ(screen.At(1, col).ch, ' ') << c.from << " to " << c.to;
    // With nothing to pad, the cell under the cursor must keep its character. The limit of 30 is
    // where the x's end.
    if (c.from >= c.to && c.from <= 30) {
      EXPECT_EQ(screen.At(1, c.from).ch, 'x') << c.from << " to " << c.to;
    }
  }
}

}  // namespace
}  // namespace kesl::link
