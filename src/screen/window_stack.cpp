/*
 * Keeps windows as a stack over one screen model: opening copies the cells a window will cover and
 * then paints over them, and closing paints the copy back. A copy fits only when windows close in
 * reverse order of opening, so just the top one can be closed or written to. Text and boxes go
 * through PutClipped, which turns window coordinates into screen ones and drops whatever misses
 * the inner area.
 */
#include "screen/window_stack.h"

#include <algorithm>

namespace kesl::screen {

namespace {

// CP437 single-line box characters.
constexpr unsigned char kHorizontal = 196, kVertical = 179;
constexpr unsigned char kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217;
constexpr unsigned char kShadowAttr = 0x08;  // dark grey on black, the character kept

bool OnScreen(int row, int col) {
  return row >= 1 && row <= host::ScreenModel::kRows && col >= 1 && col <= host::ScreenModel::kCols;
}

}  // namespace

bool WindowStack::Open(const WindowFrame& frame) {
  if (full()) return false;
  const int edge = frame.border == Border::kNone ? 0 : 1;
  // With a border and inner rows 10-12, columns 15-65, this is rows 9-13, columns 14-66; a shadow
  // stretches it to row 14, column 68.
  Saved saved{frame, frame.top - edge, frame.left - edge, frame.bottom + edge, frame.right + edge, {}};
  if (frame.shadow) {
    saved.bottom += 1;
    saved.right += 2;
  }
  // Clamped so that saving and restoring touch only real cells. The drawing below uses the
  // unclamped edges, so a frame partly off the screen is cut, not moved.
  saved.top = std::max(saved.top, 1);
  saved.left = std::max(saved.left, 1);
  saved.bottom = std::min(saved.bottom, host::ScreenModel::kRows);
  saved.right = std::min(saved.right, host::ScreenModel::kCols);
  for (int r = saved.top; r <= saved.bottom; ++r)
    for (int c = saved.left; c <= saved.right; ++c) saved.cells.push_back(screen_.At(r, c));
  open_.push_back(std::move(saved));

  const int top = frame.top - edge, left = frame.left - edge, bottom = frame.bottom + edge, right = frame.right + edge;
  if (frame.shadow) {
    // The shadow starts one row down and two columns in, which makes it look offset. Only the
    // attribute changes, so the text beneath stays readable.
    for (int r = top + 1; r <= bottom + 1; ++r)
      for (int c = right + 1; c <= right + 2; ++c)
        if (OnScreen(r, c)) screen_.Put(r, c, {screen_.At(r, c).ch, kShadowAttr});
    for (int c = left + 2; c <= right; ++c)
      if (OnScreen(bottom + 1, c)) screen_.Put(bottom + 1, c, {screen_.At(bottom + 1, c).ch, kShadowAttr});
  }
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const bool inner = r >= frame.top && r <= frame.bottom && c >= frame.left && c <= frame.right;
      unsigned char ch = ' ';
      if (!inner && frame.border == Border::kSingle) {
        if (r == top) ch = c == left ? kTopLeft : c == right ? kTopRight : kHorizontal;
        else if (r == bottom) ch = c == left ? kBottomLeft : c == right ? kBottomRight : kHorizontal;
        else ch = kVertical;
      }
      if (OnScreen(r, c)) screen_.Put(r, c, {ch, inner ? frame.textAttr : frame.frameAttr});
    }
  // The title is cut to leave both corners visible. For columns 14-66 the width is 53, so a
  // five-letter title starts at 14 + 48 / 2 = 38.
  if (!frame.title.empty() && edge == 1) {
    const int width = right - left + 1;
    const std::string title = frame.title.substr(0, static_cast<size_t>(std::max(width - 2, 0)));
    const int start = left + (width - static_cast<int>(title.size())) / 2;
    for (size_t i = 0; i < title.size(); ++i)
      if (OnScreen(top, start + static_cast<int>(i)))
        screen_.Put(top, start + static_cast<int>(i), {static_cast<unsigned char>(title[i]), frame.titleAttr});
  }
  return true;
}

void WindowStack::Close() {
  if (open_.empty()) return;
  const Saved& saved = open_.back();
  // Cells come back in the row-by-row order in which Open stored them.
  size_t i = 0;
  for (int r = saved.top; r <= saved.bottom; ++r)
    for (int c = saved.left; c <= saved.right; ++c) screen_.Put(r, c, saved.cells[i++]);
  open_.pop_back();
}

void WindowStack::CloseAll() {
  while (!open_.empty()) Close();
}

bool WindowStack::Contains(int screenRow, int screenCol) const {
  // Must come first: top() on an empty stack is undefined.
  if (open_.empty()) return false;
  const WindowFrame& f = top();
  return screenRow >= f.top && screenRow <= f.bottom && screenCol >= f.left && screenCol <= f.right;
}

void WindowStack::PutClipped(int row, int col, unsigned char ch, unsigned char attr) {
  // ScreenRow and ScreenCol also read top(), so an open window is needed before converting.
  if (open_.empty()) return;
  const int r = ScreenRow(row), c = ScreenCol(col);
  if (!Contains(r, c)) return;
  screen_.Put(r, c, {ch, attr});
}

void WindowStack::Print(int row, int col, std::string_view text, unsigned char attr) {
  for (size_t i = 0; i < text.size(); ++i)
    PutClipped(row, col + static_cast<int>(i), static_cast<unsigned char>(text[i]), attr);
}

void WindowStack::DrawBox(int row1, int col1, int row2, int col2, unsigned char attr) {
  for (int c = col1 + 1; c < col2; ++c) {
    PutClipped(row1, c, kHorizontal, attr);
    PutClipped(row2, c, kHorizontal, attr);
  }
  for (int r = row1 + 1; r < row2; ++r) {
    PutClipped(r, col1, kVertical, attr);
    PutClipped(r, col2, kVertical, attr);
  }
  PutClipped(row1, col1, kTopLeft, attr);
  PutClipped(row1, col2, kTopRight, attr);
  PutClipped(row2, col1, kBottomLeft, attr);
  PutClipped(row2, col2, kBottomRight, attr);
}

}  // namespace kesl::screen
