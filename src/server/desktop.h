// The server's fixed screen: the two color schemes, the desktop (row 1,
// the background, the status bar on row 22), the message row and the list
// dialog colors.
#pragma once

#include <string>

#include "screen/list_dialog.h"
#include "server/server.h"

namespace kesl::server {

struct ColorPair {
  int fore = 7, back = 0;
};

struct ServerScheme {
  ColorPair desktopBar, background, statusBar, leftSet, messageRow, progressLine;
  screen::MenuColors menus;
  screen::ServerDialogColors lists;
};

const ServerScheme& SchemeOf(const Server& server);

void DrawDesktop(Server& server);
// Row 23: a blank, the count with a leading blank, the text; 80 columns.
void ShowCount(Server& server, long count, const std::string& text);
// Row 23: "  Processing " + path + " --> OK" in the progress colors, 80
// columns, shown on the terminal at once (the next copy may take long).
void ShowProgress(Server& server, const std::string& path);
// Row 23 in the message-row colors, 80 columns, shown at once.
void ShowMessageRow(Server& server, const std::string& text);
// The list dialog colors of the display mode.
screen::ServerDialogColors SetListColours(const Server& server);

// Text on the screen at row, col (no window), cut at column 80.
void PutText(Server& server, int row, int col, const std::string& text, ColorPair colors);

}  // namespace kesl::server
