// The PC text screen model: teletype rules, windows, attributes, the saved
// text memory and change tracking.
#include "host/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace kesl::host {
namespace {

// Control bytes become a caret and the character 0x40 higher, so CR (0x0D) shows as "^M". The loop
// variable is unsigned so that bytes from 0x80 up do not turn negative and pass for controls.
std::string Printable(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    shown += c < 0x20 ? "^" + std::string(1, static_cast<char>(c + '@')) : std::string(1, static_cast<char>(c));
  }
  return shown;
}

// A row of blanks alone makes the search return npos, and npos + 1 wraps to 0, so the result is
// the empty string.
std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The door's two windows, as its start-up defines them.
void DoorWindows(ScreenModel& screen) {
  // The arguments are the number, then top row, left column, bottom row and right column: window 1
  // takes rows 1 to 23, window 2 the status rows 24 and 25.
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);
}

TEST(ScreenModel, TeletypeControls) {
  struct Case {
    std::string input;
    int row, col;      // cursor after the input
    std::string row1;  // text of screen row 1, trailing blanks cut
    std::string row2;
  };
  const std::string full(80, 'x');
  // TAB stops lie at columns 1, 9, 17 and so on. After "abcdefgh" the cursor is on 9, so TAB goes
  // to 17 and the X leaves it on 18. After 75 letters it is on 76 and the next stop would be 81;
  // TAB halts at 80 instead, so four blanks stand before the X.
  const Case cases[] = {
      {"abc", 1, 4, "abc", ""},
      {"abc\rX", 1, 2, "Xbc", ""},
      {"ab\n", 2, 3, "ab", ""},  // LF keeps the column
      {"ab\r\ncd", 2, 3, "ab", "cd"},
      {"ab\bX", 1, 3, "aX", ""},
      {"\b\bX", 1, 2, "X", ""},  // BS stops at the first column
      {"\a", 1, 1, "", ""},      // BEL draws nothing
      {"\tX", 1, 10, "        X", ""},
      {"abcdefgh\tX", 1, 18, "abcdefgh        X", ""},
      {"abcdefg\tX", 1, 10, "abcdefg X", ""},
      {std::string(75, 'a') + "\tX", 1, 80, std::string(75, 'a') + "    X", ""},  // X in the last column
      {full, 1, 80, full, ""},                 // wrap pending in the last column
      {full + "y", 2, 2, full, "y"},          // the next character wraps
      {full + "\r\ny", 2, 2, full, "y"},      // a full line and CR LF take one row
      {full + "\b", 1, 79, full, ""},
      {std::string(3, 'a') + "\fZ", 1, 2, "Z", ""},
      {std::string("a\0b", 3), 1, 4, std::string("a\0b", 3), ""},  // NUL is drawn like any byte
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.Write(c.input);
    EXPECT_EQ(screen.cursorRow(), c.row) << Printable(c.input);
    EXPECT_EQ(screen.cursorCol(), c.col) << Printable(c.input);
    EXPECT_EQ(Trimmed(screen, 1), c.row1) << Printable(c.input);
    EXPECT_EQ(Trimmed(screen, 2), c.row2) << Printable(c.input);
  }
}

TEST(ScreenModel, BellsAreCounted) {
  ScreenModel screen;
  screen.Write("a\ab\a\a");
  EXPECT_EQ(screen.bells(), 3);
  EXPECT_EQ(Trimmed(screen, 1), "ab");
}

TEST(ScreenModel, CharactersTakeTheWindowAttribute) {
  ScreenModel screen;
  screen.SetAttribute(0x1E);
  screen.Write("A");
  screen.SetAttribute(0x0C);
  // "B" leaves the cursor on column 3 and TAB takes it to 9. Columns 3 to 8 keep the fresh
  // screen's attribute 7, which the check at column 5 relies on.
  screen.Write("B\tC");
  EXPECT_EQ(screen.At(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.At(1, 2), (Cell{'B', 0x0C}));
  EXPECT_EQ(screen.At(1, 5), (Cell{' ', 7}));  // TAB moves, it does not paint
  EXPECT_EQ(screen.At(1, 9), (Cell{'C', 0x0C}));
  EXPECT_EQ(screen.attribute(), 0x0C);
}

TEST(ScreenModel, ScrollingStaysInsideTheWindow) {
  ScreenModel screen;
  DoorWindows(screen);
  screen.SelectWindow(2);
  screen.SetAttribute(0x70);
  // The status rows are filled first, so that a scroll reaching below row 23 would show up there
  // as moved or lost text.
  screen.Write("status one");
  screen.Locate(2, 1);
  screen.Write("status two");
  screen.SelectWindow(1);
  screen.SetAttribute(0x1F);
  for (int line = 1; line <= 25; ++line) screen.Write("line " + std::to_string(line) + "\r\n");
  // 25 lines ending in CR LF on 23 rows: line 4 is on top, the last row blank.
  EXPECT_EQ(Trimmed(screen, 1), "line 4");
  EXPECT_EQ(Trimmed(screen, 22), "line 25");
  EXPECT_EQ(Trimmed(screen, 23), "");
  EXPECT_EQ(screen.At(23, 80).attr, 0x1F);  // the new row is blank in the window's attribute
  EXPECT_EQ(Trimmed(screen, 24), "status one");
  EXPECT_EQ(Trimmed(screen, 25), "status two");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(ScreenModel, NarrowWindowWrapsAndScrollsItsOwnColumns) {
  ScreenModel screen;
  // The dots fill rows 1 to 3 and betray a write outside the window defined next.
  screen.Write(std::string(80, '.') + std::string(80, '.') + std::string(80, '.'));
  screen.DefineWindow(3, 1, 11, 2, 15);  // rows 1-2, columns 11-15
  screen.SelectWindow(3);
  // "abcde" and "fghij" fill both rows; "k" needs a third, so the window scrolls and "klm" follows
  // on row 2. The cursor is then on window column 4, which is screen column 10 + 4. The substr(8,
  // 9) below covers columns 9 to 17, the window with two dots on either side.
  screen.Write("abcdefghijklm");
  EXPECT_EQ(screen.RowText(1).substr(8, 9), "..fghij..");
  EXPECT_EQ(screen.RowText(2).substr(8, 9), "..klm  ..");
  EXPECT_EQ(screen.RowText(3), std::string(80, '.'));
  EXPECT_EQ(screen.cursorScreenRow(), 2);
  EXPECT_EQ(screen.cursorScreenCol(), 14);
  screen.Write("\f");
  EXPECT_EQ(screen.RowText(1).substr(8, 9), "..     ..");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(ScreenModel, FormFeedClearsOnlyTheWindowWithItsAttribute) {
  ScreenModel screen;
  DoorWindows(screen);
  screen.SelectWindow(2);
  screen.Write("status");
  screen.SelectWindow(1);
  screen.Write("text\r\nmore");
  screen.SetAttribute(0x1E);
  screen.Write("\f");
  EXPECT_EQ(Trimmed(screen, 1), "");
  EXPECT_EQ(screen.At(1, 1).attr, 0x1E);
  EXPECT_EQ(screen.At(23, 80).attr, 0x1E);
  EXPECT_EQ(Trimmed(screen, 24), "status");
  EXPECT_EQ(screen.At(24, 80).attr, 7);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(ScreenModel, LocateIsClampedIntoTheWindow) {
  struct Case {
    int row, col, wantRow, wantCol;
  };
  const Case cases[] = {{1, 1, 1, 1}, {2, 80, 2, 80}, {5, 100, 2, 80}, {0, 0, 1, 1}, {-3, 40, 1, 40}, {25, 1, 2, 1}};
  for (const Case& c : cases) {
    ScreenModel screen;
    DoorWindows(screen);
    screen.SelectWindow(2);
    screen.Locate(c.row, c.col);
    EXPECT_EQ(screen.cursorRow(), c.wantRow) << c.row << "," << c.col;
    EXPECT_EQ(screen.cursorCol(), c.wantCol) << c.row << "," << c.col;
    EXPECT_EQ(screen.cursorScreenRow(), 23 + c.wantRow) << c.row << "," << c.col;
  }
}

TEST(ScreenModel, WindowsKeepTheirOwnCursorAndAttribute) {
  ScreenModel screen;
  DoorWindows(screen);
  screen.SetAttribute(0x0A);
  screen.Write("Hello\r\nthere");
  screen.SelectWindow(2);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
  EXPECT_EQ(screen.attribute(), 7);
  screen.SetAttribute(0x70);
  screen.Locate(2, 70);
  screen.Write("12:00");
  screen.SelectWindow(1);
  EXPECT_EQ(screen.currentWindow(), 1);
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorCol(), 6);
  EXPECT_EQ(screen.attribute(), 0x0A);
  screen.Write("!");
  EXPECT_EQ(screen.At(2, 6), (Cell{'!', 0x0A}));
  EXPECT_EQ(screen.At(25, 70), (Cell{'1', 0x70}));
  // The status area's bottom-right cell is written without scrolling it.
  screen.SelectWindow(2);
  screen.Locate(2, 80);
  // Writing the last column only leaves a wrap pending. The scroll would come with one more
  // character, so the "1" at column 70 must still be on row 25.
  screen.Write("#");
  EXPECT_EQ(screen.At(25, 80).ch, '#');
  EXPECT_EQ(screen.At(25, 70).ch, '1');
}

TEST(ScreenModel, UndefinedWindowsAndBadNumbersAreSafe) {
  ScreenModel screen;
  screen.SelectWindow(9);
  screen.SelectWindow(0);
  EXPECT_EQ(screen.currentWindow(), 1);
  screen.DefineWindow(9, 1, 1, 2, 2);
  // The corners come out as rows 20 to 25 and columns 1 to 80, so the Locate below ends on the
  // screen's last cell.
  screen.DefineWindow(4, 30, 90, 20, -5);  // clamped and put in order
  screen.SelectWindow(4);
  screen.Locate(99, 99);
  EXPECT_EQ(screen.cursorScreenRow(), 25);
  EXPECT_EQ(screen.cursorScreenCol(), 80);
  screen.SelectWindow(5);  // never defined: the whole screen
  screen.Locate(25, 80);
  EXPECT_EQ(screen.cursorScreenRow(), 25);
  // Put and At differ on positions off the screen: Put(0, 1) changes nothing, while At(0, 0) reads
  // cell 1,1. Had Put been clamped too, that cell would hold the "x".
  screen.Put(0, 1, Cell{'x', 1});
  screen.Put(26, 81, Cell{'x', 1});
  EXPECT_EQ(screen.At(0, 0), (Cell{' ', 7}));  // clamped to 1,1
}

// The low hex digit is the foreground without its 16, the high digit the background with bit 8 set
// if the 16 was there. For 30 on 4 that is 14 (E) and 4 + 8 = 12 (C), so 0xCE.
TEST(ScreenModel, DoorAttributeRule) {
  struct Case {
    int fg, bg;
    unsigned attr;
  };
  const Case cases[] = {
      {7, 0, 0x07},  {15, 1, 0x1F}, {12, 0, 0x0C}, {0, 7, 0x70},
      {23, 0, 0x87},  // 7 + 16: blinking light grey on black
      {30, 4, 0xCE},  // 14 + 16 on red: 14 on background 12
      {10, 15, 0xFA},  // a background digit F sets the blink bit too
  };
  for (const Case& c : cases) EXPECT_EQ(DoorAttribute(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
}

// The saved text is 25 * 80 cells of two bytes, character then attribute, whatever window wrote
// them. A cell starts at ((row - 1) * 80 + col - 1) * 2, so row 25, column 80 is at 3998. Offset 4
// is column 3 of row 1, never written and so still a blank in attribute 7.
TEST(ScreenModel, SaveIsTheTextMemoryAndRestoresIt) {
  ScreenModel screen;
  DoorWindows(screen);
  screen.SetAttribute(0x1E);
  screen.Write("Hi\r\n\xC9\xCD\xBB");
  screen.SelectWindow(2);
  screen.SetAttribute(0x70);
  screen.Locate(2, 80);
  screen.Write("Z");
  const std::string saved = screen.Save();
  ASSERT_EQ(saved.size(), 4000u);
  EXPECT_EQ(saved.substr(0, 4), "H\x1Ei\x1E");
  EXPECT_EQ(saved.substr(160, 6), "\xC9\x1E\xCD\x1E\xBB\x1E");  // row 2 starts at 2 * 80
  EXPECT_EQ(saved.substr(3998), "Z\x70");
  EXPECT_EQ(saved.substr(4, 2), " \x07");

  ScreenModel other;
  other.Write("junk everywhere");
  other.Restore(saved);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int col = 1; col <= ScreenModel::kCols; ++col) {
      ASSERT_EQ(other.At(row, col), screen.At(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(other.Save(), saved);

  // Input shorter than a screen leaves the remaining cells alone. "Y" is taken as the attribute
  // byte of "X", and the odd third byte is dropped, so column 2 keeps its "b".
  ScreenModel partial;
  partial.Write("abc");
  partial.Restore(std::string_view("XY\x01", 3));  // one whole pair only
  EXPECT_EQ(partial.At(1, 1), (Cell{'X', 'Y'}));
  EXPECT_EQ(partial.At(1, 2), (Cell{'b', 7}));
}

TEST(ScreenModel, ChangeTrackingNamesTheChangedRows) {
  ScreenModel screen;
  // The counter grows with a visible change, and a changed row is stamped with a newer value. Code
  // that remembers generation() can later redraw just the rows whose rowGeneration() is greater; a
  // newer generation() with no newer row means that only the cursor changed.
  const std::uint64_t start = screen.generation();
  screen.Locate(5, 5);
  EXPECT_GT(screen.generation(), start);
  EXPECT_LE(screen.rowGeneration(5), start);  // a cursor move changes no row

  const std::uint64_t before = screen.generation();
  screen.Write("x");
  EXPECT_GT(screen.rowGeneration(5), before);
  EXPECT_LE(screen.rowGeneration(4), before);
  EXPECT_LE(screen.rowGeneration(6), before);

  const std::uint64_t same = screen.generation();
  screen.Put(5, 5, Cell{'x', 7});  // what is there already
  EXPECT_EQ(screen.generation(), same);
  screen.Put(10, 1, Cell{'y', 7});
  EXPECT_GT(screen.rowGeneration(10), same);

  const std::uint64_t hidden = screen.generation();
  screen.SetCursorVisible(false);
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_GT(screen.generation(), hidden);

  const std::uint64_t restored = screen.generation();
  // Unlike Put, Restore stamps all 25 rows even when the text it brings back is identical.
  screen.Restore(screen.Save());
  for (int row = 1; row <= ScreenModel::kRows; ++row) EXPECT_GT(screen.rowGeneration(row), restored) << row;
}

}  // namespace
}  // namespace kesl::host
