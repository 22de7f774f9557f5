#include "screen/list_dialog.h"

#include <algorithm>
#include <optional>

#include "screen/buttons.h"
#include "text/rounding.h"

namespace kesl::screen {

namespace {

constexpr int kVisible = 12;  // list lines shown at once
constexpr int kTrack = 10;    // scroll-bar thumb positions
constexpr int kMinWidth = 14, kMaxWidth = 57;

// CP437 scroll-bar characters.
constexpr unsigned char kUpArrow = 24, kDownArrow = 25, kTrackCell = 176, kThumb = 254;

enum Focus { kList = 0, kOk = 2, kCancel = 3 };

// What differs between the two dialogs: the window and where in it the
// list box starts. Everything below the box's top edge keeps its place
// relative to it.
struct Look {
  WindowFrame frame;
  ServerDialogColors colors;
  int boxTop = 1;  // window row of the box's top edge
};

// Closes the dialog's window however the dialog ends.
class WindowGuard {
 public:
  explicit WindowGuard(WindowStack& windows) : windows_(windows) {}
  ~WindowGuard() { windows_.Close(); }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;

 private:
  WindowStack& windows_;
};

int RoundedInt(double x) { return static_cast<int>(text::RoundHalfEven(x)); }

// One run of a list dialog on an open window. The list box spans window
// rows boxTop..boxTop+13 and columns 6..width+10; the entries fill the 12
// rows inside it from column 8; the scroll bar replaces the box's right
// edge between its corners; the buttons sit on the row below the box.
class ListDialog {
 public:
  ListDialog(Toolkit& kit, const Look& look, const std::vector<std::string>& list, int count, int width)
      : kit_(kit),
        look_(look),
        list_(list),
        count_(count),
        width_(width),
        ok_{look.boxTop + 14, 6, "OK"},
        cancel_{look.boxTop + 14, width + 1, "Cancel"} {}

  int Run() {
    const ServerDialogColors& c = look_.colors;
    kit_.windows.DrawBox(look_.boxTop, 6, look_.boxTop + 13, ScrollCol(), ToolkitAttribute(c.frameFore, c.frameBack));
    DrawList();
    DrawScrollBar();
    for (;;) {
      DrawButton(kit_.windows, ok_, focus_ == kOk, focus_ != kCancel);
      DrawButton(kit_.windows, cancel_, focus_ == kCancel, focus_ == kCancel);
      const host::LocalInput input = kit_.events.Next();
      const std::optional<int> answer = IsClick(input) ? OnClick(input.mouse) : OnKey(KeyOf(input));
      if (answer) return *answer;
    }
  }

 private:
  int Chosen() const { return first_ + cursor_ - 1; }
  int ScrollCol() const { return width_ + 10; }
  int ListTop() const { return look_.boxTop + 1; }  // window row of the first list line

  std::optional<int> OnKey(const std::string& key) {
    static const std::string up = host::ExtendedKey(host::scan::kUp), down = host::ExtendedKey(host::scan::kDown),
                             left = host::ExtendedKey(host::scan::kLeft),
                             right = host::ExtendedKey(host::scan::kRight),
                             pgUp = host::ExtendedKey(host::scan::kPgUp), pgDn = host::ExtendedKey(host::scan::kPgDn),
                             home = host::ExtendedKey(host::scan::kHome), end = host::ExtendedKey(host::scan::kEnd),
                             shiftTab = host::ExtendedKey(host::scan::kShiftTab);
    if ((key == up || key == left) && focus_ == kList) {
      Changing(&ListDialog::LineUp);
    } else if ((key == down || key == right) && focus_ == kList) {
      Changing(&ListDialog::LineDown);
    } else if (key == pgUp) {
      Changing(&ListDialog::PageUp);
    } else if (key == pgDn) {
      Changing(&ListDialog::PageDown);
    } else if (key == home) {
      GoTo(1);
    } else if (key == end) {
      GoTo(count_);
    } else if (key == "\r" || key == " ") {
      return focus_ == kCancel ? 0 : Chosen();
    } else if (key == "\x1b") {
      return 0;
    } else if (key == "\t") {
      focus_ = focus_ == kList ? kOk : focus_ == kOk ? kCancel : kList;
    } else if (key == shiftTab) {
      focus_ = focus_ == kList ? kCancel : focus_ == kCancel ? kOk : kList;
    }
    return std::nullopt;
  }

  std::optional<int> OnClick(const host::MouseEvent& mouse) {
    if (ButtonHit(kit_.windows, ok_, mouse)) return Chosen();
    if (ButtonHit(kit_.windows, cancel_, mouse)) return 0;
    if (!kit_.windows.Contains(mouse.row, mouse.col)) return std::nullopt;
    const int row = mouse.row - kit_.windows.top().top + 1;
    const int col = mouse.col - kit_.windows.top().left + 1;
    const int listRow = row - ListTop() + 1;  // 1..12 on the list's rows
    if (col == ScrollCol()) {
      if (listRow == 1) {
        Changing(&ListDialog::LineUp);
      } else if (listRow == kVisible) {
        Changing(&ListDialog::LineDown);
      } else if (listRow > 1 && listRow < kVisible) {
        const int p = listRow - 1;
        GoTo(p == 1 ? 1 : p == kTrack ? count_ : RoundedInt(count_ * p / static_cast<double>(kTrack)));
      }
    } else if (row == look_.boxTop && col >= 8 && col <= width_ + 8) {
      Changing(&ListDialog::LineUp);
    } else if (row == look_.boxTop + 13 && col >= 8 && col <= width_ + 8) {
      Changing(&ListDialog::LineDown);
    } else if (listRow >= 1 && listRow <= kVisible && col >= 7 && col <= width_ + 9) {
      // The visible lines are always filled when the list is longer than
      // a page, so this keeps the cursor on an entry.
      cursor_ = std::min(listRow, count_ - first_ + 1);
      Redraw();
    }
    return std::nullopt;
  }

  // A line or page move, drawn again only when it changed the chosen index.
  void Changing(void (ListDialog::*move)()) {
    const int before = Chosen();
    (this->*move)();
    if (Chosen() != before) Redraw();
  }

  void LineUp() {
    if (cursor_ > 1) --cursor_;
    else first_ = std::max(first_ - 1, 1);
  }

  void LineDown() {
    if (count_ > kVisible) {
      if (cursor_ < kVisible) ++cursor_;
      else if (first_ + kVisible <= count_) ++first_;
    } else if (cursor_ < count_) {
      ++cursor_;
    }
  }

  void PageUp() {
    first_ -= kVisible;
    if (first_ < 1) {
      first_ = 1;
      cursor_ = 1;
    }
  }

  void PageDown() {
    if (count_ > kVisible) {
      first_ += kVisible;
      if (first_ > count_ - kVisible) {
        first_ = count_ - kVisible + 1;
        cursor_ = kVisible;
      }
    } else {
      cursor_ = count_;
    }
  }

  void GoTo(int target) {
    target = std::clamp(target, 1, count_);
    cursor_ = target - first_ + 1;
    if (cursor_ <= 0) {
      first_ = target;
      cursor_ = 1;
    } else if (cursor_ > kVisible) {
      cursor_ = kVisible;
      first_ = target - kVisible + 1;
    }
    Redraw();
  }

  void Redraw() {
    DrawList();
    thumb_ = first_ == 1 && cursor_ == 1
                 ? 1
                 : std::clamp(RoundedInt(Chosen() * static_cast<double>(kTrack) / count_), 1, kTrack);
    DrawScrollBar();
  }

  void DrawList() {
    const ServerDialogColors& c = look_.colors;
    const auto size = static_cast<size_t>(width_ + 1);
    for (int i = first_; i < first_ + kVisible && i <= count_; ++i) {
      std::string line = list_[static_cast<size_t>(i - 1)].substr(0, size);
      line.resize(size, ' ');
      const bool onCursor = i == Chosen();
      kit_.windows.Print(ListTop() + i - first_, 8, line,
                         onCursor ? ToolkitAttribute(c.cursorFore, c.cursorBack)
                                  : ToolkitAttribute(c.lineFore, c.lineBack));
    }
  }

  void DrawScrollBar() {
    const unsigned char attr = ToolkitAttribute(look_.colors.textFore, look_.colors.textBack);
    const int col = ScrollCol();
    kit_.windows.Print(ListTop(), col, std::string(1, static_cast<char>(kUpArrow)), attr);
    for (int p = 1; p <= kTrack; ++p)
      kit_.windows.Print(ListTop() + p, col, std::string(1, static_cast<char>(p == thumb_ ? kThumb : kTrackCell)),
                         attr);
    kit_.windows.Print(ListTop() + kTrack + 1, col, std::string(1, static_cast<char>(kDownArrow)), attr);
  }

  Toolkit& kit_;
  const Look& look_;
  const std::vector<std::string>& list_;
  const int count_;
  const int width_;
  const Button ok_, cancel_;
  int first_ = 1;   // first visible index
  int cursor_ = 1;  // 1..12 within the visible lines
  int focus_ = kList;  // the arrow keys move on the list at once; Enter takes its entry
  int thumb_ = 1;
};

// Opens the window, runs the dialog, closes the window. No window and 0
// for an empty list or when 10 windows are already open.
int RunListDialog(Toolkit& kit, const Look& look, const std::vector<std::string>& list, int count, int width) {
  count = std::min(count, static_cast<int>(list.size()));
  if (count <= 0 || !kit.windows.Open(look.frame)) return 0;
  WindowGuard guard(kit.windows);
  return ListDialog(kit, look, list, count, width).Run();
}

// The window's columns for an entry width: centred on column 40, the
// half-way column rounded to the even one.
WindowFrame CentredFrame(int width, int top, int bottom) {
  WindowFrame frame;
  frame.top = top;
  frame.bottom = bottom;
  frame.left = 40 - RoundedInt((width + 14) / 2.0);
  frame.right = frame.left + width + 14;
  return frame;
}

}  // namespace

int PickFromTitledList(Toolkit& kit, const ServerDialogColors& colors, const std::string& title,
                       const std::vector<std::string>& list, int count, int width) {
  width = std::clamp(width, kMinWidth, kMaxWidth);
  Look look;
  look.frame = CentredFrame(width, 4, 18);
  look.frame.border = Border::kBlank;
  look.frame.shadow = true;
  look.frame.textAttr = ToolkitAttribute(colors.textFore, colors.textBack);
  look.frame.frameAttr = ToolkitAttribute(colors.frameFore, colors.frameBack);
  look.frame.title = title;
  look.frame.titleAttr = ToolkitAttribute(0, colors.frameBack);
  look.colors = colors;
  look.boxTop = 1;
  return RunListDialog(kit, look, list, count, width);
}

int PickFromList(Toolkit& kit, const std::vector<std::string>& list, int count) {
  constexpr int kBlack = 0, kLightGrey = 7;
  Look look;
  look.frame = CentredFrame(kMinWidth, 4, 20);
  look.frame.border = Border::kSingle;
  look.frame.shadow = true;
  look.frame.textAttr = look.frame.frameAttr = look.frame.titleAttr = ToolkitAttribute(kBlack, kLightGrey);
  look.colors = {kBlack, kLightGrey, kBlack, kLightGrey, kBlack, kLightGrey, kLightGrey, kBlack};
  // Seventeen rows: one blank row above the box and one below the buttons,
  // which sit on window row 16.
  look.boxTop = 2;
  return RunListDialog(kit, look, list, count, kMinWidth);
}

}  // namespace kesl::screen
