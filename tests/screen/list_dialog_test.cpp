/*
 * Runs the two list pickers on scripted keys and clicks, then checks the number they return, the
 * cells they draw and the screen they leave behind. A test builds a DialogRun with its events and
 * calls a picker on dialogKit; the recorder copies the screen before it hands out an event, so any
 * stage can be examined after the picker has returned. Apart from the empty-list test, a script
 * ends with an event that closes the dialog. Rows and columns are screen positions counted from 1,
 * and the fixed ones hold for the layout at width 14.
 */
#include "screen/list_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/toolkit_fixture.h"

namespace kesl::testing {
namespace {

using host::LocalInput;
namespace scan = host::scan;

// Colors that all differ, so every attribute shows which role drew it.
const screen::ServerDialogColors kColors{14, 1, 11, 3, 1, 15, 15, 4};
// The expected attributes pair a foreground with a background from kColors: 14 on 1, 11 on 3, 1 on
// 15, 15 on 4. The title differs: its 0 is not in the scheme, only its background 3 is the
// frame's. Whoever changes kColors has to change these as well.
const unsigned char kText = screen::ToolkitAttribute(14, 1);
const unsigned char kFrame = screen::ToolkitAttribute(11, 3);
const unsigned char kTitle = screen::ToolkitAttribute(0, 3);
const unsigned char kLine = screen::ToolkitAttribute(1, 15);
const unsigned char kCursor = screen::ToolkitAttribute(15, 4);
constexpr unsigned char kShadow = 0x08;
constexpr unsigned char kThumbChar = 254;

// With width 14 the window's inner area is rows 4..18, columns 26..54: the
// list lines are screen rows 5..16 from column 33 (15 cells), the scroll
// bar column 49 (arrows on rows 5 and 16, track rows 6..15), the buttons
// row 18 (OK from column 31, Cancel from column 40).
constexpr int kFirstLineRow = 5, kLineCol = 33, kScrollCol = 49, kButtonRow = 18;

// The names count from 1 like the pickers' results, so choice 13 is the line that reads "Entry
// 13".
std::vector<std::string> Entries(int n) {
  std::vector<std::string> list;
  for (int i = 1; i <= n; ++i) list.push_back("Entry " + std::to_string(i));
  return list;
}

// Adds n blanks and then cuts to n, so the result has exactly n characters whether s was shorter
// or longer.
std::string Padded(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

// Reads characters only, so colors need their own check. The cast lets line-drawing codes above
// 127 compare equal to escapes such as "\xda" in a string.
std::string TextAt(const host::ScreenModel& s, int row, int col, int n) {
  std::string text;
  for (int c = col; c < col + n; ++c) text += static_cast<char>(s.At(row, c).ch);
  return text;
}

// Hands on the script and keeps a copy of the screen each time the dialog
// waits for an event: shots[0] is the first drawing, shots[k] the screen
// after the k-th event.
class Recorder : public screen::EventSource {
 public:
  Recorder(const host::ScreenModel& screen, screen::EventSource& script) : screen_(screen), script_(script) {}
  LocalInput Next() override {
    // The copy has to come before the script is asked: the screen then shows the effect of the
    // events so far, and the picture is kept even if the script has run out.
    shots.push_back(screen_);
    return script_.Next();
  }
  std::vector<host::ScreenModel> shots;

 private:
  // A reference to the live screen, so a shot shows what the dialog has drawn by then; the copies
  // in shots stay as they were.
  const host::ScreenModel& screen_;
  screen::EventSource& script_;
};

// Tests must pass dialogKit to the picker. The fixture's own kit() does not read through the
// recorder, so a run on it would leave shots empty.
struct DialogRun : ToolkitFixture {
  explicit DialogRun(const std::vector<LocalInput>& script) {
    for (const LocalInput& input : script) events().Add(input);
  }
  int Titled(int count, int width = 14) {
    return screen::PickFromTitledList(dialogKit, kColors, "Files", Entries(count), count, width);
  }
  // The screen just before the closing event was handed out, with the dialog still open. At least
  // one event must have been asked for, because back() on an empty vector is undefined.
  const host::ScreenModel& Last() const { return recorder.shots.back(); }

  // The recorder must stay declared before dialogKit, which is built with it: members are
  // initialized in the order of their declaration.
  Recorder recorder{screen(), events()};
  screen::Toolkit dialogKit{screen(), recorder};
};

// The inner area is the shown width plus 15 columns: width 14 gives 29, columns 26 to 54, and
// width 57 gives 72, columns 4 to 75. A request of 5 is raised to 14 and one of 70 lowered to 57.
TEST(ListDialogTest, WidthIsClampedAndCentred) {
  struct Case {
    int width, shown, c1, c2;
  } cases[] = {{5, 14, 26, 54}, {14, 14, 26, 54}, {15, 15, 26, 55}, {17, 17, 24, 55}, {70, 57, 4, 75}};
  // With 62 characters the entry is longer than the 58 cells of the widest list, so it is cut in
  // every case.
  const std::string longEntry = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    DialogRun run({Key("\x1b")});
    screen::PickFromTitledList(run.dialogKit, kColors, "T", {longEntry}, 1, c.width);
    const host::ScreenModel& s = run.Last();
    EXPECT_EQ(s.At(10, c.c1 - 1).attr, kFrame);
    EXPECT_EQ(s.At(10, c.c1).attr, kText);
    EXPECT_EQ(s.At(10, c.c2).attr, kText);
    EXPECT_EQ(s.At(10, c.c2 + 1).attr, kFrame);
    // The entry is cut to width + 1 cells; the cell after it is plain text.
    EXPECT_EQ(TextAt(s, kFirstLineRow, c.c1 + 7, c.shown + 1), longEntry.substr(0, static_cast<size_t>(c.shown + 1)));
    EXPECT_EQ(s.At(kFirstLineRow, c.c1 + 8 + c.shown).ch, ' ');
    EXPECT_EQ(s.At(kFirstLineRow, c.c1 + 8 + c.shown).attr, kText);
  }
}

TEST(ListDialogTest, WindowLayoutAtWidth14) {
  DialogRun run({Key("\x1b")});
  run.Titled(3);
  const host::ScreenModel& s = run.Last();
  for (int row = 3; row <= 19; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    for (int col : {25, 55}) {
      EXPECT_EQ(s.At(row, col).ch, ' ');
      EXPECT_EQ(s.At(row, col).attr, kFrame);
    }
  }
  for (int row = 4; row <= 18; ++row) EXPECT_EQ(s.At(row, 26).attr, kText);
  // The shadow shows one cell outside the frame, to the right of column 55 and below row 19.
  EXPECT_EQ(s.At(10, 56).attr, kShadow);
  EXPECT_EQ(s.At(20, 30).attr, kShadow);
  const std::string top = TextAt(s, 3, 25, 31);
  const size_t title = top.find("Files");
  ASSERT_NE(title, std::string::npos);
  // The top edge has 31 cells and the title 5, so 13 blanks must stand on either side: 13 == 31 -
  // 13 - 5.
  EXPECT_EQ(title, 31 - title - 5);  // centred
  EXPECT_EQ(s.At(3, 25 + static_cast<int>(title)).attr, kTitle);
  // The box, its right edge taken by the scroll bar.
  EXPECT_EQ(s.At(4, 31).ch, 218);
  EXPECT_EQ(s.At(17, 49).ch, 217);
  EXPECT_EQ(s.At(10, 31).attr, kFrame);
  EXPECT_EQ(s.At(kFirstLineRow, kScrollCol).ch, 24);
  EXPECT_EQ(s.At(16, kScrollCol).ch, 25);
  EXPECT_EQ(s.At(10, kScrollCol).attr, kText);
  // The two arrowheads in place of brackets mark the default button.
  EXPECT_EQ(TextAt(s, kButtonRow, 31, 6), "\x10 OK \x11");
  EXPECT_EQ(TextAt(s, kButtonRow, 40, 10), "[ Cancel ]");
}

LocalInput Ext(int code) { return Extended(code); }

TEST(ListDialogTest, EventsChooseOrCancel) {
  const LocalInput enter = Key("\r"), tab = Key("\t"), backTab = Ext(scan::kShiftTab), down = Ext(scan::kDown),
                   up = Ext(scan::kUp), pgDn = Ext(scan::kPgDn), pgUp = Ext(scan::kPgUp);
  struct Case {
    const char* name;
    int count;
    std::vector<LocalInput> script;
    int expected;
  } cases[] = {
      {"Enter at start takes the first entry", 30, {enter}, 1},
      {"the list has the focus at start", 30, {down, enter}, 2},
      {"Space on OK", 30, {down, tab, Key(" ")}, 2},
      {"Escape", 30, {down, Key("\x1b")}, 0},
      {"Enter on Cancel", 30, {tab, tab, enter}, 0},
      {"Tab Tab Tab comes back to the list", 30, {tab, tab, tab, down, enter}, 2},
      {"Shift+Tab reaches Cancel", 30, {backTab, enter}, 0},
      {"Shift+Tab Shift+Tab Shift+Tab comes back to the list", 30, {backTab, backTab, backTab, down, enter}, 2},
      {"Down on a button does nothing", 30, {tab, down, Ext(scan::kRight), enter}, 1},
      {"Right and Left move on the list",
       30,
       {Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kLeft), enter},
       2},
      {"Up at the top stays", 30, {up, enter}, 1},
      {"PgDn", 30, {pgDn, enter}, 13},
      {"PgDn twice", 30, {pgDn, pgDn, enter}, 30},
      {"PgDn keeps the cursor row", 30, {down, down, pgDn, enter}, 15},
      {"PgUp keeps the cursor row", 30, {down, down, pgDn, pgUp, enter}, 3},
      {"PgUp past the top", 30, {down, down, pgUp, enter}, 1},
      {"PgDn twice then PgUp", 30, {pgDn, pgDn, pgUp, enter}, 18},
      {"End, Home", 30, {Ext(scan::kEnd), Ext(scan::kHome), enter}, 1},
      {"End", 30, {Ext(scan::kEnd), enter}, 30},
      {"Down past the page scrolls",
       13,
       {down, down, down, down, down, down, down, down, down, down, down, down, enter},
       13},
      {"Down past the last does nothing",
       13,
       {down, down, down, down, down, down, down, down, down, down, down, down, down, enter},
       13},
      {"Down on entry 5 of 5", 5, {down, down, down, down, down, enter}, 5},
      {"PgDn on 5 entries", 5, {pgDn, enter}, 5},
      {"click OK", 30, {pgDn, Click(kButtonRow, 32)}, 13},
      {"click Cancel", 30, {pgDn, Click(kButtonRow, 45)}, 0},
      {"click below the last of 3", 3, {Click(10, 35), enter}, 3},
      {"click on a list row", 30, {Click(9, 40), enter}, 5},
      {"click beside the list", 30, {Click(9, 32), enter}, 5},
      {"click outside the window", 30, {Click(1, 1), Click(9, 60), enter}, 1},
      {"lower arrow and bottom edge", 30, {Click(16, kScrollCol), Click(17, 40), enter}, 3},
      {"upper arrow and top edge", 30, {Click(9, 40), Click(kFirstLineRow, kScrollCol), Click(4, 40), enter}, 3},
      {"track position 1", 30, {Ext(scan::kEnd), Click(6, kScrollCol), enter}, 1},
      {"track position 10", 30, {Click(15, kScrollCol), enter}, 30},
      {"track position 3 of 30", 30, {Click(8, kScrollCol), enter}, 9},
      {"track position 5 of 25, a half down to even", 25, {Click(10, kScrollCol), enter}, 12},
      {"track position 3 of 25, a half up to even", 25, {Click(8, kScrollCol), enter}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRun run(c.script);
    EXPECT_EQ(run.Titled(c.count), c.expected);
    // Leftover events would mean that the dialog closed too early, even if the number happened to
    // be right.
    EXPECT_EQ(run.events().left(), 0u);
    EXPECT_EQ(run.dialogKit.windows.depth(), 0);
  }
}

// The third page starts at 19, not 25, because 30 - 12 + 1 = 19 is the last start that still fills
// all 12 lines. The cursor then stands on the bottom line.
TEST(ListDialogTest, PgDnShowsTheNextPagesWithTheCursor) {
  DialogRun run({Ext(scan::kPgDn), Ext(scan::kPgDn), Key("\r")});
  EXPECT_EQ(run.Titled(30), 30);
  struct Page {
    int shot, first, chosen;
  } pages[] = {{0, 1, 1}, {1, 13, 13}, {2, 19, 30}};
  for (const Page& p : pages) {
    SCOPED_TRACE("after PgDn " + std::to_string(p.shot));
    const host::ScreenModel& s = run.recorder.shots[static_cast<size_t>(p.shot)];
    for (int i = 0; i < 12; ++i) {
      const int index = p.first + i, row = kFirstLineRow + i;
      EXPECT_EQ(TextAt(s, row, kLineCol, 15), Padded("Entry " + std::to_string(index), 15));
      const unsigned char attr = index == p.chosen ? kCursor : kLine;
      EXPECT_EQ(s.At(row, kLineCol).attr, attr);
      // The first and the last of the 15 cells are both checked, so the color must reach the end
      // of the line, past the text.
      EXPECT_EQ(s.At(row, kLineCol + 14).attr, attr);
    }
  }
}

TEST(ListDialogTest, ShortListLeavesTheRowsBelowBlank) {
  DialogRun run({Key("\x1b")});
  run.Titled(3);
  const host::ScreenModel& s = run.Last();
  EXPECT_EQ(TextAt(s, kFirstLineRow + 2, kLineCol, 15), Padded("Entry 3", 15));
  EXPECT_EQ(TextAt(s, kFirstLineRow + 3, kLineCol, 15), std::string(15, ' '));
  // Rows without an entry keep the window's text color, not the color of list lines.
  EXPECT_EQ(s.At(kFirstLineRow + 3, kLineCol).attr, kText);
}

// Gives the track position 1 to 10, 0 when no thumb is drawn and -1 when there is more than one.
// Once -1 it stays so, and a doubled thumb cannot match an expected position.
int ThumbPosition(const host::ScreenModel& s) {
  int found = 0;
  for (int p = 1; p <= 10; ++p)
    if (s.At(kFirstLineRow + p, kScrollCol).ch == kThumbChar) found = found == 0 ? p : -1;
  return found;
}

// The position is index * 10 / count, rounded half to even and at least 1: 13 of 30 gives 4.33, so
// 4; 3 of 20 gives 1.5, so 2; 5 of 20 gives 2.5, so 2. The first entry is set to 1 directly, as 1
// of 5 would otherwise give 2.
TEST(ListDialogTest, ThumbFollowsTheChosenIndex) {
  const LocalInput down = Ext(scan::kDown);
  struct Case {
    const char* name;
    int count;
    std::vector<LocalInput> moves;
    int thumb;
  } cases[] = {
      {"at start", 5, {}, 1},
      {"back on the first line", 5, {down, Ext(scan::kUp)}, 1},
      {"2 of 5", 5, {down}, 4},
      {"2 of 40 rounds to 0, clamped", 40, {down}, 1},
      {"3 of 20, a half up to even", 20, {down, down}, 2},
      {"5 of 20, a half down to even", 20, {down, down, down, down}, 2},
      {"13 of 30", 30, {Ext(scan::kPgDn)}, 4},
      {"the last", 30, {Ext(scan::kEnd)}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LocalInput> script = c.moves;
    // Escape closes the dialog without moving the cursor, so the last shot shows the thumb where
    // the moves left it.
    script.push_back(Key("\x1b"));
    DialogRun run(script);
    run.Titled(c.count);
    EXPECT_EQ(ThumbPosition(run.Last()), c.thumb);
  }
}

TEST(ListDialogTest, CursorLineColorsFollowTheCursor) {
  DialogRun run({Ext(scan::kDown), Key("\x1b")});
  run.Titled(5);
  // Safe to hold as references because the run is over: a further push_back to shots could move
  // the copies.
  const host::ScreenModel& before = run.recorder.shots[0];
  const host::ScreenModel& after = run.Last();
  EXPECT_EQ(before.At(kFirstLineRow, kLineCol).attr, kCursor);
  EXPECT_EQ(before.At(kFirstLineRow + 1, kLineCol).attr, kLine);
  EXPECT_EQ(after.At(kFirstLineRow, kLineCol + 14).attr, kLine);
  EXPECT_EQ(after.At(kFirstLineRow + 1, kLineCol + 14).attr, kCursor);
}

// While the list has the focus OK carries the mark, which fits Enter on the list taking the entry.
// Four events give four shots, the first taken before any Tab.
TEST(ListDialogTest, DefaultMarkFollowsTheFocus) {
  DialogRun run({Key("\t"), Key("\t"), Ext(scan::kShiftTab), Key("\x1b")});
  run.Titled(5);
  struct Shot {
    const char* focus;
    std::string ok, cancel;
  } shots[] = {{"list", "\x10 OK \x11", "[ Cancel ]"},
               {"OK", "\x10 OK \x11", "[ Cancel ]"},
               {"Cancel", "[ OK ]", "\x10 Cancel \x11"},
               {"OK again", "\x10 OK \x11", "[ Cancel ]"}};
  for (size_t i = 0; i < std::size(shots); ++i) {
    SCOPED_TRACE(shots[i].focus);
    EXPECT_EQ(TextAt(run.recorder.shots[i], kButtonRow, 31, 6), shots[i].ok);
    EXPECT_EQ(TextAt(run.recorder.shots[i], kButtonRow, 40, 10), shots[i].cancel);
  }
}

TEST(ListDialogTest, WhatLayUnderTheWindowComesBack) {
  DialogRun run({Ext(scan::kEnd), Key("\r")});
  // Neighboring cells get different characters and attributes, so a window put back one cell off
  // would be noticed.
  for (int r = 1; r <= host::ScreenModel::kRows; ++r)
    for (int c = 1; c <= host::ScreenModel::kCols; ++c)
      run.screen().Put(r, c,
                       {static_cast<unsigned char>('A' + (r * 7 + c) % 26), static_cast<unsigned char>((r + c) % 128)});
  const host::ScreenModel before = run.screen();
  EXPECT_EQ(run.Titled(30), 30);
  // Shows that the dialog really drew here; without this the comparison below would also pass for
  // a picker that draws nothing.
  EXPECT_NE(run.Last().At(10, 40), before.At(10, 40));
  for (int r = 1; r <= host::ScreenModel::kRows; ++r)
    for (int c = 1; c <= host::ScreenModel::kCols; ++c)
      ASSERT_EQ(run.screen().At(r, c), before.At(r, c)) << r << "," << c;
}

// With no entries both pickers return 0, the same as for Cancel, without drawing or waiting. The
// script is empty, so a picker that did wait would find no event.
TEST(ListDialogTest, EmptyListReturnsAtOnce) {
  DialogRun run(std::vector<LocalInput>{});
  std::vector<std::string> none;
  EXPECT_EQ(screen::PickFromTitledList(run.dialogKit, kColors, "T", none, 0, 3), 0);
  EXPECT_EQ(screen::PickFromList(run.dialogKit, none, 0), 0);
  EXPECT_TRUE(run.recorder.shots.empty());
  // This cell would be the window's top left inner cell, since a width of 3 is raised to 14.
  EXPECT_EQ(run.screen().At(4, 26).attr, 7);
}

TEST(PickFromListTest, PlainLookAndChoice) {
  DialogRun run({Ext(scan::kDown), Ext(scan::kEnd), Key("\r")});
  EXPECT_EQ(screen::PickFromList(run.dialogKit, Entries(20), 20), 20);
  // The End that follows moves the cursor to 20, so the look is checked on this earlier shot, not
  // on the last one.
  const host::ScreenModel& s = run.recorder.shots[1];  // on entry 2, focus on the list
  const unsigned char plain = screen::ToolkitAttribute(0, 7);
  EXPECT_EQ(s.At(3, 25).ch, 218);  // single-line border round rows 4..20, columns 26..54
  EXPECT_EQ(s.At(21, 55).ch, 217);
  EXPECT_EQ(s.At(3, 25).attr, plain);
  EXPECT_EQ(s.At(12, 26).attr, plain);
  EXPECT_EQ(s.At(20, 54).attr, plain);
  EXPECT_EQ(TextAt(s, 19, 31, 6), "\x10 OK \x11");  // buttons on window row 16
  EXPECT_EQ(TextAt(s, 19, 40, 10), "[ Cancel ]");
  // The list one row lower than in the titled dialog.
  EXPECT_EQ(TextAt(s, 6, kLineCol, 15), Padded("Entry 1", 15));
  EXPECT_EQ(s.At(6, kLineCol).attr, plain);
  // The cursor line is the plain pair reversed, 7 on 0 instead of 0 on 7.
  EXPECT_EQ(s.At(7, kLineCol).attr, screen::ToolkitAttribute(7, 0));
  // The scroll bar cell on the cursor's row stays plain, so the reversed color must end with the
  // list line.
  EXPECT_EQ(s.At(7, kScrollCol).attr, plain);
}

}  // namespace
}  // namespace kesl::testing
