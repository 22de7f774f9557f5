// The menu tables and the menu run: the server's bar laid out and drawn,
// the drop-downs, the keys and clicks that choose, the runs that leave
// without a choice, the screen given back, and the programming errors.
#include "screen/menu_run.h"
#include "screen/menu_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screen/toolkit.h"
#include "screen/toolkit_fixture.h"
#include "server/server_menus.h"

namespace kesl::screen {
namespace {

using testing::Click;
using testing::Extended;
using testing::Key;
using testing::ToolkitFixture;

// The server's menu tree in the color scheme: bar 0 on 3, access 15,
// disabled 8, cursor 15 on 4, cursor access 14.
void BuildServerMenus(Toolkit& kit) {
  InitMenuTables(kit);
  for (const server::MenuLine& e : server::ServerMenuTree())
    DefineMenuEntry(kit, e.menu, e.item, kSelectable, e.text, e.access);
  for (int item = 1; item <= 4; ++item) BindMenuHotkey(kit, 1, item, host::ExtendedKey(host::scan::kF1 + item - 1));
  SetMenuColors(kit, 0, 3, 15, 8, 15, 4, 14);
  LayoutMenuBar(kit);
}

const unsigned char kBar = ToolkitAttribute(0, 3), kAccess = ToolkitAttribute(15, 3),
                    kDisabled = ToolkitAttribute(8, 3), kCursor = ToolkitAttribute(15, 4),
                    kCursorAccess = ToolkitAttribute(14, 4);

class MenuTest : public ::testing::Test, public ToolkitFixture {
 protected:
  MenuTest() {
    BuildServerMenus(kit());
    DrawMenuBar(kit());
    screen().Locate(12, 30);
    screen().Write("under the drop-downs");
  }
  // Runs the bar on a script; false when it read past the script's end.
  bool Run(const std::vector<host::LocalInput>& script, bool dropAtOnce = true) {
    for (const host::LocalInput& e : script) events().Add(e);
    kit().menus.dropMenuAtOnce = dropAtOnce;
    try {
      RunMenuBar(kit());
      return true;
    } catch (const InputClosed&) {
      return false;
    }
  }
};

TEST_F(MenuTest, TitlesFromColumnTwoWithTwoBlanksBetween) {
  EXPECT_EQ(kit().menus.menus[1].titleCol, 2);
  EXPECT_EQ(kit().menus.menus[2].titleCol, 18);
  EXPECT_EQ(kit().menus.menus[3].titleCol, 27);
  EXPECT_EQ(kit().menus.menus[4].titleCol, 0);  // absent
  EXPECT_EQ(Text(1, 1, 34), "  CD File Server  Display  Help   ");
}

TEST_F(MenuTest, BarDrawnInBarColorsWithAccessLettersAndDisabledTitles) {
  SetMenuEntryState(kit(), 3, 0, kShown);
  DrawMenuBar(kit());
  EXPECT_EQ(Text(1, 1, 80), "  CD File Server  Display  Help" + std::string(49, ' '));
  struct Cell {
    int col;
    unsigned char attr;
  };
  const Cell cells[] = {{1, kBar},  {3, kBar},       {11, kAccess},   {12, kBar},
                        {19, kAccess}, {20, kBar},   {28, kDisabled}, {29, kDisabled}, {80, kBar}};
  for (const Cell& c : cells) EXPECT_EQ(Attr(1, c.col), c.attr) << "column " << c.col;
}

TEST_F(MenuTest, DropMenuAtOnceOpensTheFirstMenuUnderItsTitle) {
  EXPECT_FALSE(Run({}));
  EXPECT_FALSE(kit().menus.dropMenuAtOnce);
  EXPECT_EQ(Attr(1, 3), kCursor);  // the title under the cursor
  // Window inner columns 3-32: the check-mark column, 28 characters, a blank.
  EXPECT_EQ(Text(2, 2, 32), "\xda" + std::string(30, '\xc4') + "\xbf");
  EXPECT_EQ(Text(3, 2, 32), "\xb3 Process Request by User Name \xb3");
  EXPECT_EQ(Text(9, 2, 32), "\xc3" + std::string(30, '\xc4') + "\xb4");  // the separator
  EXPECT_EQ(Text(10, 2, 32), "\xb3 Exit                   Alt-X \xb3");
  EXPECT_EQ(Text(11, 2, 1), "\xc0");
  EXPECT_EQ(Attr(3, 3), kCursor);
  EXPECT_EQ(Attr(3, 23), kCursorAccess);  // the U of "User"
  EXPECT_EQ(Attr(4, 23), kAccess);        // the C of "CD"
  EXPECT_EQ(Attr(4, 4), kBar);
}

TEST_F(MenuTest, CheckMarkedAndDisabledItems) {
  SetMenuEntryState(kit(), 2, 1, kShown);
  SetMenuEntryState(kit(), 2, 2, kChecked);
  EXPECT_FALSE(Run({Extended(host::scan::kRight)}));
  EXPECT_EQ(Text(3, 19, 12), " Color      ");
  EXPECT_EQ(Text(4, 19, 12), "\xafMonochrome ");
  EXPECT_EQ(Attr(3, 20), kDisabled);  // the access letter of a disabled item is not shown
  EXPECT_EQ(Attr(4, 19), kCursor);    // the cursor skipped the disabled item
  EXPECT_EQ(Attr(4, 20), kCursorAccess);
}

TEST_F(MenuTest, KeysAndClicksChoose) {
  struct Case {
    const char* what;
    std::vector<host::LocalInput> script;
    bool dropAtOnce;
    int menu, item;
  };
  const Case cases[] = {
      {"Alt+X", {Extended(host::AltScanCode('x'))}, true, 1, 8},
      {"a letter in lower case", {Key("d")}, true, 1, 3},
      {"Right opens the neighbour, Enter", {Extended(host::scan::kRight), Key("\r")}, true, 2, 1},
      {"Left wraps to the last title", {Extended(host::scan::kLeft), Key("\r")}, true, 3, 1},
      {"Up wraps to the last item", {Extended(host::scan::kUp), Key("\r")}, true, 1, 8},
      {"Down skips the separator",
       {Extended(host::scan::kDown), Extended(host::scan::kDown), Extended(host::scan::kDown),
        Extended(host::scan::kDown), Extended(host::scan::kDown), Extended(host::scan::kDown), Key("\r")},
       true, 1, 8},
      {"a title letter opens, an item letter chooses", {Key("h"), Key("K")}, false, 3, 6},
      {"Enter on a closed title opens it", {Extended(host::scan::kRight), Key("\r"), Key("\r")}, false, 2, 1},
      {"a click on a title and on an item", {Click(1, 29), Click(8, 40)}, true, 3, 6},
      {"a click on the separator does nothing", {Click(9, 10), Click(4, 5)}, true, 1, 2},
  };
  for (const Case& c : cases) {
    BuildServerMenus(kit());
    const std::string before = screen().Save();
    ASSERT_TRUE(Run(c.script, c.dropAtOnce)) << c.what;
    EXPECT_EQ(events().left(), 0u) << c.what;
    EXPECT_TRUE(MenuChoiceWaiting(kit())) << c.what;
    const MenuChoice choice = TakeMenuChoice(kit());
    EXPECT_EQ(choice.menu, c.menu) << c.what;
    EXPECT_EQ(choice.item, c.item) << c.what;
    EXPECT_FALSE(MenuChoiceWaiting(kit())) << c.what;
    EXPECT_EQ(TakeMenuChoice(kit()).menu, 0) << c.what;  // taken once only
    EXPECT_EQ(screen().Save(), before) << c.what;
    EXPECT_EQ(kit().windows.depth(), 0) << c.what;
  }
}

TEST_F(MenuTest, EscapeAndClicksOutsideLeaveWithoutAChoice) {
  const std::vector<host::LocalInput> scripts[] = {
      {Key("\x1b")},
      {Extended(host::scan::kRight), Key("\x1b")},
      {Extended(host::scan::kF1), Key("\x1b")},  // a bound hot key does not act in the run
      {Click(20, 70)},
  };
  const std::string before = screen().Save();
  for (const auto& script : scripts) {
    ASSERT_TRUE(Run(script)) << script.size();
    EXPECT_FALSE(MenuChoiceWaiting(kit()));
    EXPECT_EQ(screen().Save(), before);
    EXPECT_EQ(kit().windows.depth(), 0);
  }
}

TEST_F(MenuTest, LetterChoosesTheNextSelectableItemWrapping) {
  InitMenuTables(kit());
  DefineMenuEntry(kit(), 1, 0, kSelectable, "File", 1);
  DefineMenuEntry(kit(), 1, 1, kSelectable, "Alpha", 1);
  DefineMenuEntry(kit(), 1, 2, kSelectable, "-", 1);
  DefineMenuEntry(kit(), 1, 3, kSelectable, "Apple", 1);
  DefineMenuEntry(kit(), 1, 4, kShown, "Axe", 1);
  DefineMenuEntry(kit(), 1, 5, kSelectable, "Beta", 1);
  LayoutMenuBar(kit());
  struct Case {
    std::vector<host::LocalInput> script;
    int item;
  };
  const Case cases[] = {
      {{Key("a")}, 3},                               // on from the cursor on Alpha
      {{Extended(host::scan::kDown), Key("a")}, 1},  // from Apple past Axe and Beta to the start
      {{Key("-"), Key("\x1b")}, 0},                  // the separator is never chosen
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Run(c.script));
    EXPECT_EQ(MenuChoiceWaiting(kit()), c.item != 0);
    const MenuChoice choice = TakeMenuChoice(kit());
    EXPECT_EQ(choice.menu, c.item == 0 ? 0 : 1);
    if (c.item != 0) {
      EXPECT_EQ(choice.item, c.item);
    }
  }
}

TEST(MenuErrors, WrongArgumentsAreProgrammingErrors) {
  ToolkitFixture f;
  Toolkit& kit = f.kit();
  InitMenuTables(kit);
  const std::function<void()> calls[] = {
      [&] { DefineMenuEntry(kit, 11, 1, kSelectable, "Eleven", 1); },
      [&] { DefineMenuEntry(kit, 0, 1, kSelectable, "Zero", 1); },
      [&] { DefineMenuEntry(kit, 1, 21, kSelectable, "Item 21", 1); },
      [&] { DefineMenuEntry(kit, 1, 1, 3, "State 3", 1); },
      [&] { DefineMenuEntry(kit, 1, 1, -2, "State -2", 1); },
      [&] { DefineMenuEntry(kit, 1, 0, kChecked, "Checked title", 1); },
      [&] { SetMenuEntryState(kit, 1, 1, 3); },
      [&] { SetMenuEntryState(kit, 1, 21, kSelectable); },
      [&] { BindMenuHotkey(kit, 11, 1, "x"); },
      [&] { RunMenuBar(kit); },  // no title to run on
  };
  for (const auto& call : calls) EXPECT_THROW(call(), ToolkitError);
}

TEST(MenuErrors, BarWiderThanTheScreen) {
  // One title takes its length plus two blanks from column 2: 77 characters end at column 80.
  for (int length : {77, 78}) {
    ToolkitFixture f;
    InitMenuTables(f.kit());
    DefineMenuEntry(f.kit(), 1, 0, kSelectable, std::string(static_cast<size_t>(length), 'T'), 1);
    if (length == 77) {
      EXPECT_NO_THROW(LayoutMenuBar(f.kit()));
      continue;
    }
    try {
      LayoutMenuBar(f.kit());
      ADD_FAILURE() << "no error for " << length;
    } catch (const ToolkitError& e) {
      EXPECT_STREQ(e.what(), "Menu bar longer than screen!  Cannot function!");
    }
  }
}

}  // namespace
}  // namespace kesl::screen
