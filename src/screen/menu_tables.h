// The toolkit's menu tables: 10 menus of a title (item 0) and up to 20
// drop-down items, their colors, the bar's layout, and the choice that a
// menu run leaves for TakeMenuChoice.
#pragma once

#include <array>
#include <string>

namespace kesl::screen {

struct Toolkit;

inline constexpr int kMenuCount = 10;
inline constexpr int kMenuItems = 20;

enum MenuState { kAbsent = -1, kShown = 0, kSelectable = 1, kChecked = 2 };

struct MenuEntry {
  int state = kAbsent;
  std::string text;     // "-" is a separator line
  int access = 0;       // 1-based place in text of the letter that selects the entry; 0 none
  std::string hotkey;   // a bound DOS key; bound keys do not act during a menu run
};

struct MenuColors {
  int fore = 0, back = 7, access = 15, disabled = 8, cursorFore = 7, cursorBack = 0, cursorAccess = 15;
};

struct Menu {
  std::array<MenuEntry, kMenuItems + 1> entries;  // [0] the title, [1..20] the items
  // The title's place on row 1 after the layout: a blank, the text and a
  // blank from this column; 0 before the layout and for an absent title.
  int titleCol = 0;
};

struct MenuTables {
  std::array<Menu, kMenuCount + 1> menus;  // [1..10]
  MenuColors colors;
  bool dropMenuAtOnce = false;             // the next menu run opens the first menu at once
  bool choiceWaiting = false;              // a run ended with a choice not yet taken
  int choiceMenu = 0, choiceItem = 0;      // the waiting (then the taken) choice
};

// The menu operations; wrong arguments are programming errors (ToolkitError).
void InitMenuTables(Toolkit& kit);
void DefineMenuEntry(Toolkit& kit, int menu, int item, int state, const std::string& text, int access);
void BindMenuHotkey(Toolkit& kit, int menu, int item, const std::string& key);
void SetMenuColors(Toolkit& kit, int fore, int back, int access, int disabled, int cursorFore, int cursorBack,
                   int cursorAccess);
// Places the titles from column 2 with two blanks between them (each title
// is framed by a blank on either side, so its text starts one column after
// titleCol); a bar wider than 80 columns is a ToolkitError "Menu bar longer
// than screen!  Cannot function!".
void LayoutMenuBar(Toolkit& kit);
// Row 1: 80 blanks in the bar colors, then every present title.
void DrawMenuBar(Toolkit& kit);
// One laid-out title on row 1, plain (disabled color when not selectable)
// or in the cursor colors; its access letter in the access color.
void DrawMenuTitle(Toolkit& kit, int menu, bool cursor);
void SetMenuEntryState(Toolkit& kit, int menu, int item, int state);
// True while a choice of the menu bar waits to be taken.
bool MenuChoiceWaiting(const Toolkit& kit);

// A choice of the menu bar: the menu and its item.
struct MenuChoice {
  int menu = 0;
  int item = 0;
};
// The choice waiting, taken: it waits no more. menu 0 when none waited (item
// is then the last choice's).
MenuChoice TakeMenuChoice(Toolkit& kit);

}  // namespace kesl::screen
