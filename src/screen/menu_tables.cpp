/*
 * Keeps the menu bar's data in kit.menus and draws the bar on row 1. Entries are defined first,
 * then LayoutMenuBar gives each present title its column; until that is done the drawing functions
 * skip a title, because its column is 0. A menu run leaves its choice in the same tables, and
 * TakeMenuChoice hands it out once by clearing the waiting flag.
 */
#include "screen/menu_tables.h"

#include <string>

#include "screen/toolkit.h"

namespace kesl::screen {

namespace {

// Menu 0 is refused although the array has a slot for it; item 0 passes because it is the title.
void CheckEntry(const char* operation, int menu, int item) {
  if (menu < 1 || menu > kMenuCount)
    throw ToolkitError(std::string(operation) + ": menu " + std::to_string(menu) + " is outside 1-10");
  if (item < 0 || item > kMenuItems)
    throw ToolkitError(std::string(operation) + ": item " + std::to_string(item) + " is outside 0-20");
}

// A title may be absent, shown or selectable; only items carry a check mark.
void CheckState(const char* operation, int item, int state) {
  const int highest = item == 0 ? kSelectable : kChecked;
  if (state < kAbsent || state > highest)
    throw ToolkitError(std::string(operation) + ": state " + std::to_string(state) + " is outside -1.." +
                       std::to_string(highest) + (item == 0 ? " for a menu title" : ""));
}

// The blank on either side counts, so "File" takes 6 columns.
int TitleWidth(const MenuEntry& title) { return static_cast<int>(title.text.size()) + 2; }

}  // namespace

// Colors, title columns and a waiting choice are reset along with the entries, so the bar must be
// defined and laid out anew.
void InitMenuTables(Toolkit& kit) { kit.menus = MenuTables{}; }

void DefineMenuEntry(Toolkit& kit, int menu, int item, int state, const std::string& text, int access) {
  CheckEntry("DefineMenuEntry", menu, item);
  CheckState("DefineMenuEntry", item, state);
  // A hotkey bound earlier stays, and so does the title's column: a title whose length changes
  // needs LayoutMenuBar again.
  MenuEntry& entry = kit.menus.menus[menu].entries[item];
  entry.state = state;
  entry.text = text;
  entry.access = access;
}

void BindMenuHotkey(Toolkit& kit, int menu, int item, const std::string& key) {
  CheckEntry("BindMenuHotkey", menu, item);
  kit.menus.menus[menu].entries[item].hotkey = key;
}

void SetMenuColors(Toolkit& kit, int fore, int back, int access, int disabled, int cursorFore, int cursorBack,
                   int cursorAccess) {
  kit.menus.colors = MenuColors{fore, back, access, disabled, cursorFore, cursorBack, cursorAccess};
}

void LayoutMenuBar(Toolkit& kit) {
  int col = 2;
  for (int m = 1; m <= kMenuCount; ++m) {
    Menu& menu = kit.menus.menus[m];
    const MenuEntry& title = menu.entries[0];
    if (title.state == kAbsent) {
      menu.titleCol = 0;
      continue;
    }
    menu.titleCol = col;
    col += TitleWidth(title);
  }
  // col is now one past the last title, so a bar ending exactly in column 80 still fits. The
  // columns are already stored when this throws.
  if (col - 1 > host::ScreenModel::kCols) throw ToolkitError("Menu bar longer than screen!  Cannot function!");
}

void DrawMenuTitle(Toolkit& kit, int menu, bool cursor) {
  const Menu& m = kit.menus.menus[menu];
  const MenuEntry& title = m.entries[0];
  if (title.state == kAbsent || m.titleCol == 0) return;
  const MenuColors& c = kit.menus.colors;
  const bool selectable = title.state == kSelectable;
  const unsigned char attr = cursor ? ToolkitAttribute(c.cursorFore, c.cursorBack)
                             : selectable ? ToolkitAttribute(c.fore, c.back)
                                          : ToolkitAttribute(c.disabled, c.back);
  const unsigned char accessAttr =
      cursor ? ToolkitAttribute(c.cursorAccess, c.cursorBack) : ToolkitAttribute(c.access, c.back);
  const std::string label = " " + title.text + " ";
  for (int i = 0; i < static_cast<int>(label.size()); ++i) {
    // With access 0 the match falls on the leading blank, where a foreground color does not show.
    const bool letter = selectable && i == title.access;  // access counts from 1 in the text, after the blank
    const auto ch = static_cast<unsigned char>(label[static_cast<size_t>(i)]);
    kit.screen.Put(1, m.titleCol + i, {ch, letter ? accessAttr : attr});
  }
}

void DrawMenuBar(Toolkit& kit) {
  const MenuColors& c = kit.menus.colors;
  for (int col = 1; col <= host::ScreenModel::kCols; ++col)
    kit.screen.Put(1, col, {' ', ToolkitAttribute(c.fore, c.back)});
  for (int m = 1; m <= kMenuCount; ++m) DrawMenuTitle(kit, m, false);
}

void SetMenuEntryState(Toolkit& kit, int menu, int item, int state) {
  CheckEntry("SetMenuEntryState", menu, item);
  CheckState("SetMenuEntryState", item, state);
  // Nothing is laid out or drawn here. A title that was absent at the last layout still has column
  // 0 and stays undrawn until the next one.
  kit.menus.menus[menu].entries[item].state = state;
}

bool MenuChoiceWaiting(const Toolkit& kit) { return kit.menus.choiceWaiting; }

MenuChoice TakeMenuChoice(Toolkit& kit) {
  MenuTables& t = kit.menus;
  if (!t.choiceWaiting) return {0, t.choiceItem};
  t.choiceWaiting = false;
  return {t.choiceMenu, t.choiceItem};
}

}  // namespace kesl::screen
