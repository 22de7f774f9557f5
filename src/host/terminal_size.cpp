/*
 * Asks the terminal driver for the window size; *size is written only when both counts are
 * nonzero.
 */
#include "host/terminal_size.h"

#include <sys/ioctl.h>

namespace kesl::host {

bool QueryTerminalSize(int fd, TerminalSize* size) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  size->rows = ws.ws_row;
  size->cols = ws.ws_col;
  return true;
}

}  // namespace kesl::host
