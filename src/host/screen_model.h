// The PC text screen as a model: 80 x 25 cells of a CP437 character and an
// attribute, with up to 8 text windows. No I/O: a renderer draws it, tests
// read it cell by cell.
//
// Windows. Window n (1..8) is a rectangle of screen rows and columns with its
// own cursor and attribute; window 1 covers the whole screen until it is
// defined otherwise, an undefined window does too. Output goes to the current
// window by the teletype rules of Write. Cursor positions given to and
// returned by the window calls are window-relative and 1-based.
//
// Wrap. A character drawn in a window's last column leaves the cursor there
// with a wrap pending, as ANSI terminals do: the next drawn character goes to
// the first column of the next row (scrolling at the last row), while CR, LF,
// BS, TAB, FF and Locate cancel the pending wrap. So a full-width line
// followed by CR LF takes one row, as on the caller's terminal, and the
// bottom-right cell can be written without scrolling the window.
//
// Attributes are the PC's: bits 0-3 foreground, 4-6 background, bit 7 blink
// (or bright background, at the renderer's choice).
//
// Change tracking. Every visible change (a cell, the cursor position, its
// visibility, the current window) advances generation(); rowGeneration(row)
// is the generation at which a row's cells last changed. A renderer remembers
// the generation it drew and redraws the rows changed since.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kesl::host {

struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 7;
  bool operator==(const Cell&) const = default;
};

// The door's local attribute for a color pair: fg + 16 * bg, where a
// foreground of 16 or more (blinking) gives fg - 16 on bg + 8. Cut to 8 bits.
unsigned char DoorAttribute(int fg, int bg);

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kWindows = 8;
  static constexpr std::size_t kSaveBytes = 2 * kRows * kCols;  // 4000

  // A blank screen (blanks in attribute 7), window 1 current, cursor visible.
  ScreenModel();

  // Defines window n (1..8) on screen rows top..bottom and columns
  // left..right (1-based, clamped to the screen, swapped when reversed). Its
  // cursor goes to its row 1, column 1; its attribute stays. Other n: ignored.
  void DefineWindow(int n, int top, int left, int bottom, int right);
  // Makes window n (1..8) current; other n: ignored.
  void SelectWindow(int n);
  int currentWindow() const { return current_; }

  // Attribute of the current window, for what Write and ClearWindow draw.
  void SetAttribute(unsigned char attr);
  unsigned char attribute() const;

  // Writes bytes to the current window: CR to the window's first column; LF
  // to the next row, scrolling the window up at its last row; BS one column
  // left, not past the first; BEL counts a bell and draws nothing; TAB to the
  // next tab stop (window columns 9, 17, ..., or the last column); FF clears
  // the window with its attribute and homes the cursor. Every other byte
  // (NUL included) is drawn with the window's attribute; see Wrap above.
  void Write(std::string_view bytes);
  // Bells written so far (BEL bytes). The console sounds new ones.
  int bells() const { return bells_; }

  // Cursor of the current window, window-relative and clamped into it.
  void Locate(int row, int col);
  int cursorRow() const;
  int cursorCol() const;
  // Screen-absolute position of the current window's cursor (1-based).
  int cursorScreenRow() const;
  int cursorScreenCol() const;
  // The door hides the cursor while it draws the status area.
  void SetCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Fills the current window with blanks in its attribute; cursor to 1,1.
  void ClearWindow();

  // Screen-absolute, 1-based cells. At clamps out-of-range positions into the
  // screen; Put ignores them. Put moves no cursor.
  const Cell& At(int row, int col) const;
  void Put(int row, int col, Cell cell);
  // The 80 characters of a screen row as raw CP437 bytes, for tests.
  std::string RowText(int row) const;

  // The 4000 bytes of the text memory: character and attribute of each cell,
  // row by row, left to right.
  std::string Save() const;
  // Puts saved bytes back (the cells they cover, whole pairs only; longer
  // input is cut at 4000). Windows, cursors and attributes stay.
  void Restore(std::string_view bytes);

  std::uint64_t generation() const { return generation_; }
  std::uint64_t rowGeneration(int row) const;

 private:
  struct Window {
    int top = 1, left = 1, bottom = kRows, right = kCols;
    int row = 1, col = 1;  // window-relative
    bool wrapPending = false;
    unsigned char attr = 7;
  };

  Window& win() { return windows_[current_ - 1]; }
  const Window& win() const { return windows_[current_ - 1]; }
  Cell& CellAt(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }
  void Draw(unsigned char ch);
  void LineFeed();
  void ScrollUp();
  void Touch(int row);
  void Moved() { ++generation_; }

  std::array<Cell, kRows * kCols> cells_{};
  std::array<std::uint64_t, kRows> rowGen_{};
  std::array<Window, kWindows> windows_{};
  int current_ = 1;
  int bells_ = 0;
  bool cursorVisible_ = true;
  std::uint64_t generation_ = 1;
};

}  // namespace kesl::host
