/*
 * Applies teletype output to windows that share one array of cells, and counts changes for a
 * renderer. Write handles the control bytes and passes the rest to Draw, which may call LineFeed
 * and, on the window's last row, ScrollUp. Cursors are window-relative, so the window's top and
 * left are added before a cell is reached. Cell changes go through Touch, which stamps the row;
 * cursor and window changes go through Moved, which advances the generation alone.
 */
#include "host/screen_model.h"

#include <algorithm>
#include <utility>

namespace kesl::host {

// For example, fg 20 on bg 1 becomes fg 4 on bg 9, which gives 4 + 144 = 148 (0x94).
unsigned char DoorAttribute(int fg, int bg) {
  if (fg >= 16) {
    fg -= 16;
    bg += 8;
  }
  return static_cast<unsigned char>((fg + 16 * bg) & 0xFF);
}

// Every row starts stamped with generation 1, so a renderer that begins at 0 sees them all as
// changed.
ScreenModel::ScreenModel() { rowGen_.fill(generation_); }

void ScreenModel::DefineWindow(int n, int top, int left, int bottom, int right) {
  if (n < 1 || n > kWindows) return;
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  Window& w = windows_[n - 1];
  // Clamping after the swaps keeps top <= bottom and left <= right, so a window has at least one
  // cell.
  w.top = std::clamp(top, 1, kRows);
  w.bottom = std::clamp(bottom, 1, kRows);
  w.left = std::clamp(left, 1, kCols);
  w.right = std::clamp(right, 1, kCols);
  w.row = w.col = 1;
  w.wrapPending = false;
  Moved();
}

void ScreenModel::SelectWindow(int n) {
  if (n < 1 || n > kWindows || n == current_) return;
  current_ = n;
  Moved();
}

void ScreenModel::SetAttribute(unsigned char attr) { win().attr = attr; }

unsigned char ScreenModel::attribute() const { return win().attr; }

void ScreenModel::Write(std::string_view bytes) {
  for (char c : bytes) {
    Window& w = win();
    const int width = w.right - w.left + 1;
    switch (static_cast<unsigned char>(c)) {
      case '\r':
        w.col = 1;
        w.wrapPending = false;
        break;
      case '\n':
        w.wrapPending = false;
        LineFeed();
        break;
      case '\b':
        w.wrapPending = false;
        if (w.col > 1) --w.col;
        break;
      case '\a':
        ++bells_;
        break;
      case '\t':
        w.wrapPending = false;
        // Column 3 gives (2 / 8 + 1) * 8 + 1 = 9 and column 9 gives 17; in an 80-column window,
        // column 75 gives 81, cut to 80.
        w.col = std::min(((w.col - 1) / 8 + 1) * 8 + 1, width);
        break;
      case '\f':
        ClearWindow();
        break;
      default:
        Draw(static_cast<unsigned char>(c));
        break;
    }
    Moved();
  }
}

void ScreenModel::Draw(unsigned char ch) {
  Window& w = win();
  // The pending wrap must be settled before the screen row is computed, because LineFeed may
  // advance w.row.
  if (w.wrapPending) {
    w.wrapPending = false;
    w.col = 1;
    LineFeed();
  }
  const int row = w.top + w.row - 1;
  CellAt(row, w.left + w.col - 1) = Cell{ch, w.attr};
  Touch(row);
  if (w.left + w.col - 1 < w.right) {
    ++w.col;
  } else {
    w.wrapPending = true;
  }
}

void ScreenModel::LineFeed() {
  Window& w = win();
  if (w.top + w.row - 1 < w.bottom) {
    ++w.row;
  } else {
    ScrollUp();
  }
}

void ScreenModel::ScrollUp() {
  const Window& w = win();
  for (int row = w.top; row <= w.bottom; ++row) {
    for (int col = w.left; col <= w.right; ++col) {
      // Rows are filled from the top down, so the row below still holds its old cells when it is
      // copied. Only the window's own columns move.
      CellAt(row, col) = row < w.bottom ? CellAt(row + 1, col) : Cell{' ', w.attr};
    }
    Touch(row);
  }
}

void ScreenModel::Locate(int row, int col) {
  Window& w = win();
  w.row = std::clamp(row, 1, w.bottom - w.top + 1);
  w.col = std::clamp(col, 1, w.right - w.left + 1);
  w.wrapPending = false;
  Moved();
}

int ScreenModel::cursorRow() const { return win().row; }
int ScreenModel::cursorCol() const { return win().col; }
int ScreenModel::cursorScreenRow() const { return win().top + win().row - 1; }
int ScreenModel::cursorScreenCol() const { return win().left + win().col - 1; }

void ScreenModel::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  Moved();
}

void ScreenModel::ClearWindow() {
  Window& w = win();
  for (int row = w.top; row <= w.bottom; ++row) {
    for (int col = w.left; col <= w.right; ++col) CellAt(row, col) = Cell{' ', w.attr};
    Touch(row);
  }
  w.row = w.col = 1;
  w.wrapPending = false;
  Moved();
}

const Cell& ScreenModel::At(int row, int col) const {
  row = std::clamp(row, 1, kRows);
  col = std::clamp(col, 1, kCols);
  return cells_[(row - 1) * kCols + (col - 1)];
}

void ScreenModel::Put(int row, int col, Cell cell) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  Cell& target = CellAt(row, col);
  // Putting an identical cell leaves the generation alone, so it causes no redraw.
  if (target == cell) return;
  target = cell;
  Touch(row);
}

std::string ScreenModel::RowText(int row) const {
  std::string text;
  text.reserve(kCols);
  for (int col = 1; col <= kCols; ++col) text.push_back(static_cast<char>(At(row, col).ch));
  return text;
}

std::string ScreenModel::Save() const {
  std::string bytes;
  bytes.reserve(kSaveBytes);
  for (const Cell& cell : cells_) {
    bytes.push_back(static_cast<char>(cell.ch));
    bytes.push_back(static_cast<char>(cell.attr));
  }
  return bytes;
}

void ScreenModel::Restore(std::string_view bytes) {
  const std::size_t cells = std::min(bytes.size(), kSaveBytes) / 2;
  for (std::size_t i = 0; i < cells; ++i) {
    cells_[i] = Cell{static_cast<unsigned char>(bytes[2 * i]), static_cast<unsigned char>(bytes[2 * i + 1])};
  }
  // All rows are stamped, even those that short input did not reach.
  for (int row = 1; row <= kRows; ++row) Touch(row);
}

std::uint64_t ScreenModel::rowGeneration(int row) const { return rowGen_[std::clamp(row, 1, kRows) - 1]; }

void ScreenModel::Touch(int row) {
  // The counter advances before the stamp, so the row's generation is newer than any value a
  // renderer has read so far.
  ++generation_;
  rowGen_[row - 1] = generation_;
}

}  // namespace kesl::host
