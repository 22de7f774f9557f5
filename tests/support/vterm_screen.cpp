/*
 * Wraps a libvterm terminal so that tests can feed it bytes and read cells back. Feed writes the
 * input to the emulator, whose own replies arrive through the output callback and gather in
 * answers_ until TakeAnswers. The readers fetch cells from the same screen and turn 1-based
 * positions into libvterm's 0-based ones.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

namespace kesl::testing {

namespace {

// ANSI color index to PC color number.
int PcColor(const VTermColor& color) {
  // RGB colors and palette entries from 16 up have no PC number and give -1. ANSI and PC swap red
  // and blue: index 9, bright red, gives kPc[1] + 8 = 12.
  if (!VTERM_COLOR_IS_INDEXED(&color)) return -1;
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int index = color.indexed.idx;
  return index < 16 ? kPc[index % 8] + (index >= 8 ? 8 : 0) : -1;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int cols, bool utf8) : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  // The callback keeps this object's address, so the object must stay where it was built.
  vterm_output_set_callback(
      vt_, [](const char* bytes, size_t size, void* self) { static_cast<VtermScreen*>(self)->answers_.append(bytes, size); },
      this);
  screen_ = vterm_obtain_screen(vt_);
  // Bold text in one of the eight base colors reads back as its bright color, 8 higher.
  vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  // A form feed clears the screen and homes the cursor, as on a BBS terminal.
  while (!bytes.empty()) {
    // "AB\fCD" writes AB, clears, then writes CD from the top left corner. Without a form feed the
    // whole rest is written and the loop ends.
    size_t ff = bytes.find('\f');
    std::string_view part = bytes.substr(0, ff);
    vterm_input_write(vt_, part.data(), part.size());
    if (ff == std::string_view::npos) break;
    static constexpr char kClear[] = "\x1b[H\x1b[2J";
    vterm_input_write(vt_, kClear, sizeof kClear - 1);
    bytes.remove_prefix(ff + 1);
  }
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    uint32_t ch = cell.chars[0];
    // An empty cell becomes a blank, so each cell gives one byte and a byte's offset matches its
    // column.
    text += ch == 0 ? ' ' : static_cast<char>(ch & 0xFF);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string VtermScreen::RowUtf8(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    uint32_t ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
    if (ch < 0x80) {
      text.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (ch >> 6)));
      text.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
      // Three bytes reach up to U+FFFF: U+2588 becomes E2 96 88.
      text.push_back(static_cast<char>(0xE0 | (ch >> 12)));
      text.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string VtermScreen::TakeAnswers() {
  std::string answers;
  answers.swap(answers_);
  return answers;
}

std::string VtermScreen::Text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

int VtermScreen::Foreground(int row, int col) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? -1 : PcColor(cell.fg);
}

int VtermScreen::Background(int row, int col) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? -1 : PcColor(cell.bg);
}

std::pair<int, int> VtermScreen::Find(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    // Rows are searched one by one, so text that wraps onto the next row is not found.
    size_t at = RowText(row).find(text);
    if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
  }
  return {0, 0};
}

}  // namespace kesl::testing
