/*
 * Turns a PC color pair into one ANSI sequence, through a table because the two number the colors
 * in different orders.
 */
#include "link/ansi_color.h"

namespace kesl::link {

int AnsiColorNumber(int n) {
  static constexpr int kDigits[8] = {30, 34, 32, 36, 31, 35, 33, 37};
  return n >= 0 && n <= 7 ? kDigits[n] : n;
}

std::string AnsiColorSequence(int fg, int bg) {
  int bold = 0;
  if (fg > 7) {
    fg -= 8;
    bold = 1;
  }
  // The leading 0 resets attributes, so a dark color also ends an earlier bold: 7 on 0 gives
  // ESC[0;37;40m.
  return "\x1b[" + std::to_string(bold) + ";" + std::to_string(AnsiColorNumber(fg)) + ";" +
         std::to_string(AnsiColorNumber(bg) + 10) + "m";
}

}  // namespace kesl::link
