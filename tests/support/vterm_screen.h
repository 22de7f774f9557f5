// The caller's terminal in a test: a real terminal emulator (libvterm) fed
// with what the door sent, read back as text and PC colors. Like a real
// terminal it answers what the door asks (a cursor position report): the
// owner sends TakeAnswers() back to the door.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace kesl::testing {

class VtermScreen {
 public:
  // utf8: the terminal reads UTF-8 (else one byte is one character, as on a
  // CP437 terminal).
  explicit VtermScreen(int rows = 25, int cols = 80, bool utf8 = false);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // Row text (1-based), trailing blanks removed; CP437 bytes come back as Latin-1 code points cut to a byte.
  std::string RowText(int row) const;
  // Row text (1-based) as UTF-8, trailing blanks removed.
  std::string RowUtf8(int row) const;
  // The whole screen, rows joined by "\n".
  std::string Text() const;
  // PC color numbers (0-15) of a cell, 1-based; -1 for the terminal's default.
  int Foreground(int row, int col) const;
  int Background(int row, int col) const;
  // Row and column (1-based) of the first place where the text stands, or {0, 0}.
  std::pair<int, int> Find(std::string_view text) const;
  // What the terminal has answered since the last call.
  std::string TakeAnswers();

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  std::string answers_;
};

}  // namespace kesl::testing
