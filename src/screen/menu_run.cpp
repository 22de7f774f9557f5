// The menu run: a cursor on the titles of row 1 and, while a menu is
// dropped down, a cursor on its items. The run keeps row 1 as it found it
// and paints only the cursor title over it; a drop-down is a window of the
// stack, so closing it gives back what lay under it.
#include "screen/menu_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/ascii.h"
#include "screen/menu_tables.h"
#include "screen/toolkit.h"

namespace kesl::screen {

namespace {

constexpr unsigned char kCheckMark = 175;
constexpr unsigned char kHorizontal = 196, kTeeLeft = 195, kTeeRight = 180;
constexpr char kEnter = '\r', kEscape = '\x1b';

bool IsSeparator(const MenuEntry& entry) { return entry.text == "-"; }
bool IsSelectable(const MenuEntry& entry) { return entry.state >= kSelectable && !IsSeparator(entry); }

// The entry's access letter in capitals; 0 when it has none.
char AccessLetter(const MenuEntry& entry) {
  if (entry.access < 1 || entry.access > static_cast<int>(entry.text.size())) return 0;
  return host::UpperAscii(entry.text[static_cast<size_t>(entry.access - 1)]);
}

// The letter a key stands for: a character in capitals, or the letter or
// digit of an Alt key; 0 for other keys.
char LetterOf(const std::string& key) {
  if (key.size() == 1) return static_cast<unsigned char>(key[0]) >= ' ' ? host::UpperAscii(key[0]) : 0;
  if (key.size() != 2 || key[0] != '\0') return 0;
  const int scanCode = static_cast<unsigned char>(key[1]);
  for (char ch = 'A'; ch <= 'Z'; ++ch)
    if (host::AltScanCode(static_cast<unsigned char>(ch)) == scanCode) return ch;
  for (char ch = '0'; ch <= '9'; ++ch)
    if (host::AltScanCode(static_cast<unsigned char>(ch)) == scanCode) return ch;
  return 0;
}

class MenuRun {
 public:
  explicit MenuRun(Toolkit& kit) : kit_(kit), menus_(kit.menus) {}

  void Run() {
    for (int col = 1; col <= host::ScreenModel::kCols; ++col) bar_.push_back(kit_.screen.At(1, col));
    menu_ = NextTitle(kMenuCount, 1);
    if (menu_ == 0) throw ToolkitError("RunMenuBar: no menu title is selectable");
    DrawMenuTitle(kit_, menu_, true);
    while (!done_) {
      if (open_) DrawDropDown();
      const host::LocalInput input = NextInput();
      if (IsClick(input)) OnClick(input.mouse);
      else if (input.kind == host::LocalInput::Kind::kKey) OnKey(input.key);
    }
    CloseDropDown();
    RestoreTitle(menu_);
  }

 private:
  // While dropMenuAtOnce is set, the next key read is Down.
  host::LocalInput NextInput() {
    if (menus_.dropMenuAtOnce) {
      menus_.dropMenuAtOnce = false;
      return {host::LocalInput::Kind::kKey, host::ExtendedKey(host::scan::kDown), {}};
    }
    return kit_.events.Next();
  }

  const MenuEntry& Title(int menu) const { return menus_.menus[menu].entries[0]; }
  const MenuEntry& Line(int line) const { return menus_.menus[menu_].entries[lines_[static_cast<size_t>(line)]]; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int TitleEnd(int menu) const {
    return menus_.menus[menu].titleCol + static_cast<int>(Title(menu).text.size()) + 1;
  }

  // The next selectable title from `from` in direction step, wrapping;
  // `from` itself last; 0 when none.
  int NextTitle(int from, int step, char letter = 0) const {
    for (int k = 1; k <= kMenuCount; ++k) {
      const int m = ((from - 1 + step * k) % kMenuCount + kMenuCount) % kMenuCount + 1;
      if (Title(m).state != kSelectable || menus_.menus[m].titleCol == 0) continue;
      if (letter == 0 || AccessLetter(Title(m)) == letter) return m;
    }
    return 0;
  }

  // The next selectable drop-down line from `from` in direction step,
  // wrapping, `from` itself last; -1 when none.
  int NextLine(int from, int step, char letter = 0) const {
    const int n = LineCount();
    for (int k = 1; k <= n; ++k) {
      const int line = ((from + step * k) % n + n) % n;
      if (IsSelectable(Line(line)) && (letter == 0 || AccessLetter(Line(line)) == letter)) return line;
    }
    return -1;
  }

  void RestoreTitle(int menu) {
    for (int col = menus_.menus[menu].titleCol; col <= TitleEnd(menu); ++col)
      kit_.screen.Put(1, col, bar_[static_cast<size_t>(col - 1)]);
  }

  void SelectTitle(int menu) {
    if (menu == 0 || menu == menu_) return;
    const bool reopen = open_;
    CloseDropDown();
    RestoreTitle(menu_);
    menu_ = menu;
    DrawMenuTitle(kit_, menu_, true);
    if (reopen) OpenDropDown(false);
  }

  // Drops the cursor menu down, the cursor on its first selectable item
  // (its last with fromEnd). A menu without items, or a full window stack,
  // shows nothing, though the run counts the menu as dropped down.
  void OpenDropDown(bool fromEnd) {
    open_ = true;
    lines_.clear();
    int longest = 0;
    for (int item = 1; item <= kMenuItems; ++item) {
      const MenuEntry& entry = menus_.menus[menu_].entries[item];
      if (entry.state == kAbsent) continue;
      lines_.push_back(item);
      longest = std::max(longest, static_cast<int>(entry.text.size()));
    }
    cursor_ = lines_.empty() ? -1 : NextLine(fromEnd ? 0 : LineCount() - 1, fromEnd ? -1 : 1);
    if (lines_.empty() || kit_.windows.full()) return;
    WindowFrame frame;
    frame.top = 3;
    frame.bottom = 2 + LineCount();
    frame.left = menus_.menus[menu_].titleCol + 1;
    frame.right = frame.left + longest + 1;  // the check-mark column, the text, a blank
    const int overhang = frame.right + 1 - host::ScreenModel::kCols;
    if (overhang > 0) {
      frame.left -= overhang;
      frame.right -= overhang;
    }
    frame.border = Border::kSingle;
    frame.textAttr = frame.frameAttr = frame.titleAttr = ToolkitAttribute(menus_.colors.fore, menus_.colors.back);
    windowOpen_ = kit_.windows.Open(frame);
  }

  void CloseDropDown() {
    if (windowOpen_) kit_.windows.Close();
    windowOpen_ = false;
    open_ = false;
  }

  void DrawDropDown() {
    if (!windowOpen_) return;
    const MenuColors& c = menus_.colors;
    WindowStack& w = kit_.windows;
    const int width = w.top().right - w.top().left + 1;
    for (int line = 0; line < LineCount(); ++line) {
      const MenuEntry& entry = Line(line);
      const int row = line + 1;
      if (IsSeparator(entry)) {
        w.Print(row, 1, std::string(static_cast<size_t>(width), static_cast<char>(kHorizontal)), w.top().textAttr);
        kit_.screen.Put(w.ScreenRow(row), w.ScreenCol(0), {kTeeLeft, w.top().frameAttr});
        kit_.screen.Put(w.ScreenRow(row), w.ScreenCol(width + 1), {kTeeRight, w.top().frameAttr});
        continue;
      }
      const bool cursor = line == cursor_;
      const unsigned char attr = cursor ? ToolkitAttribute(c.cursorFore, c.cursorBack)
                                 : entry.state == kShown ? ToolkitAttribute(c.disabled, c.back)
                                                         : ToolkitAttribute(c.fore, c.back);
      std::string text(1, entry.state == kChecked ? static_cast<char>(kCheckMark) : ' ');
      text += entry.text;
      text.resize(static_cast<size_t>(width), ' ');
      w.Print(row, 1, text, attr);
      if (entry.state >= kSelectable && AccessLetter(entry) != 0)
        w.Print(row, 1 + entry.access, entry.text.substr(static_cast<size_t>(entry.access - 1), 1),
                ToolkitAttribute(cursor ? c.cursorAccess : c.access, cursor ? c.cursorBack : c.back));
    }
  }

  void Choose(int line) {
    menus_.choiceWaiting = true;
    menus_.choiceMenu = menu_;
    menus_.choiceItem = lines_[static_cast<size_t>(line)];
    done_ = true;
  }

  void OnKey(const std::string& key) {
    if (key == host::ExtendedKey(host::scan::kLeft)) {
      SelectTitle(NextTitle(menu_, -1));
    } else if (key == host::ExtendedKey(host::scan::kRight)) {
      SelectTitle(NextTitle(menu_, 1));
    } else if (key == host::ExtendedKey(host::scan::kDown)) {
      if (!open_) OpenDropDown(false);
      else if (cursor_ >= 0) cursor_ = NextLine(cursor_, 1);
    } else if (key == host::ExtendedKey(host::scan::kUp)) {
      if (!open_) OpenDropDown(true);
      else if (cursor_ >= 0) cursor_ = NextLine(cursor_, -1);
    } else if (key == std::string(1, kEnter)) {
      if (!open_) OpenDropDown(false);
      else if (cursor_ >= 0) Choose(cursor_);
    } else if (key == std::string(1, kEscape)) {
      done_ = true;
    } else if (const char letter = LetterOf(key); letter != 0) {
      if (open_) {
        const int line = lines_.empty() ? -1 : NextLine(cursor_, 1, letter);
        if (line >= 0) Choose(line);
      } else if (const int menu = NextTitle(menu_, 1, letter); menu != 0) {
        SelectTitle(menu);
        OpenDropDown(false);
      }
    }
  }

  // A title drops its menu down, a selectable item is chosen; the rest of
  // the bar, the drop-down's border and its other lines do nothing; a click
  // anywhere else leaves the run.
  void OnClick(const host::MouseEvent& mouse) {
    if (mouse.row == 1) {
      for (int m = 1; m <= kMenuCount; ++m)
        if (Title(m).state == kSelectable && menus_.menus[m].titleCol > 0 && mouse.col >= menus_.menus[m].titleCol &&
            mouse.col <= TitleEnd(m)) {
          SelectTitle(m);
          if (!open_) OpenDropDown(false);
        }
      return;
    }
    if (windowOpen_) {
      const WindowFrame& f = kit_.windows.top();
      if (kit_.windows.Contains(mouse.row, mouse.col)) {
        const int line = mouse.row - f.top;
        if (IsSelectable(Line(line))) Choose(line);
        return;
      }
      if (mouse.row >= f.top - 1 && mouse.row <= f.bottom + 1 && mouse.col >= f.left - 1 && mouse.col <= f.right + 1)
        return;
    }
    done_ = true;
  }

  Toolkit& kit_;
  MenuTables& menus_;
  std::vector<host::Cell> bar_;  // row 1 as the run found it
  int menu_ = 0;                 // the cursor title
  bool open_ = false;            // the cursor menu is dropped down
  bool windowOpen_ = false;      // its window is on the stack
  std::vector<int> lines_;       // the items of the drop-down, one per window row
  int cursor_ = -1;              // the cursor line in lines_; -1 none
  bool done_ = false;
};

}  // namespace

void RunMenuBar(Toolkit& kit) { MenuRun(kit).Run(); }

}  // namespace kesl::screen
