// The server's small boxes: a short message with "OK", a question with two
// buttons, the pick from a list that asks before it gives up, and the wait
// while another program's busy marker exists.
#pragma once

#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "server/server.h"

namespace kesl::server {

// Rows 10 to 12, columns 25 to 55, one "OK".
void ShowShortMessage(Server& server, const std::string& text);
// A question on rows 10 to 12 between col1 and col2 with two buttons; the
// button chosen (1, 2), or 0 for Escape.
int AskQuestion(Server& server, const std::string& text, int col1, int col2, const std::string& button1,
                const std::string& button2);

// The question that Escape at a pick from a list asks, and the columns of
// its box; its buttons are "YES" (give up) and "GO BACK" (the list again).
struct CancelQuestion {
  std::string text;
  int col1, col2;
};
inline const CancelQuestion kCancelProcessing{"Cancel Processing ?", 25, 55};

// The sysop's pick from the titled list of `lines` (entries `width` wide,
// in the list colors); Escape asks `cancel`, and GO BACK shows the list
// again. The line picked (from 1), or 0 when the sysop gives up.
int PickOrCancel(Server& server, const std::string& title, const std::vector<std::string>& lines, int width,
                 const CancelQuestion& cancel);

// Returns once no busy marker is in use, showing each one's alert
// meanwhile; leftovers of stopped programs are removed and logged.
void WaitForServerMarkers(Server& server);

// "Error N on FILE" in the short message box.
void ShowFileError(Server& server, int error, const std::string& file);

// What a rewrite of `file` met: a leftover removed is logged; a failure is
// logged and shown (a file that is gone, 2, only when missingIsFailure).
// True when the rewrite was done.
bool ReportRewrite(Server& server, const std::string& file, const exchange::RewriteResult& result,
                   bool missingIsFailure = false);

}  // namespace kesl::server
