// The toolkit's windows: up to 10 open at once, each saving the cells its
// border and shadow cover and giving them back when it is closed. Output
// into the top window is in window coordinates: row 1, column 1 is its
// first inner cell; what falls outside its inner area is cut off.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/screen_model.h"

namespace kesl::screen {

enum class Border { kNone, kBlank, kSingle };

struct WindowFrame {
  int top = 1, left = 1, bottom = 1, right = 1;  // the inner area, screen rows and columns
  Border border = Border::kSingle;                // one cell around the inner area
  bool shadow = false;                            // two columns right and one row below the border
  unsigned char textAttr = 0x70;                  // the inner area
  unsigned char frameAttr = 0x70;                 // the border
  std::string title;                              // centred on the top border
  unsigned char titleAttr = 0x70;
};

class WindowStack {
 public:
  static constexpr int kMaxWindows = 10;

  explicit WindowStack(host::ScreenModel& screen) : screen_(screen) {}

  bool full() const { return static_cast<int>(open_.size()) >= kMaxWindows; }
  int depth() const { return static_cast<int>(open_.size()); }
  // The top window; only while one is open.
  const WindowFrame& top() const { return open_.back().frame; }

  // Saves what lies under the window, draws its border, shadow and title,
  // fills the inner area with blanks. False, with nothing drawn, when 10
  // windows are open.
  bool Open(const WindowFrame& frame);
  // Closes the top window: what lay under it comes back. No-op when none.
  void Close();
  void CloseAll();

  // Screen position of a top-window position.
  int ScreenRow(int row) const { return top().top + row - 1; }
  int ScreenCol(int col) const { return top().left + col - 1; }
  // Whether a screen position lies at window row/column (1-based, inner area).
  bool Contains(int screenRow, int screenCol) const;

  // Text into the top window at row, col in attr, cut at the inner area.
  void Print(int row, int col, std::string_view text, unsigned char attr);
  // A single-line box in window coordinates (corners included).
  void DrawBox(int row1, int col1, int row2, int col2, unsigned char attr);

 private:
  struct Saved {
    WindowFrame frame;
    int top, left, bottom, right;  // the saved screen rectangle
    std::vector<host::Cell> cells;
  };
  void PutClipped(int row, int col, unsigned char ch, unsigned char attr);

  host::ScreenModel& screen_;
  std::vector<Saved> open_;
};

}  // namespace kesl::screen
