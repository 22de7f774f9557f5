/*
 * Every box here is drawn on rows 10 to 12, and the other functions build on the first two: the
 * list pick asks its question before giving up, while the wait and the rewrite report show their
 * text through ShowShortMessage. Leftovers removed and failed rewrites go to KESL_FRS.ERR through
 * the log functions.
 */
#include "server/server_boxes.h"

#include "exchange/marker.h"
#include "host/dos_error.h"
#include "screen/list_dialog.h"
#include "screen/message_box.h"
#include "server/desktop.h"
#include "server/server_log.h"

namespace kesl::server {

void ShowShortMessage(Server& server, const std::string& text) {
  screen::ShowMessageBox(server.kit, text, 10, 25, 12, 55, "OK");
}

int AskQuestion(Server& server, const std::string& text, int col1, int col2, const std::string& button1,
                const std::string& button2) {
  return screen::ShowMessageBox(server.kit, text, 10, col1, 12, col2, button1, button2);
}

int PickOrCancel(Server& server, const std::string& title, const std::vector<std::string>& lines, int width,
                 const CancelQuestion& cancel) {
  for (;;) {
    const int choice = screen::PickFromTitledList(server.kit, SetListColours(server), title, lines,
                                                  static_cast<int>(lines.size()), width);
    if (choice != 0) return choice;
    // Only GO BACK (2) returns to the list; Escape at the question answers 0 and gives up just as
    // YES does.
    if (AskQuestion(server, cancel.text, cancel.col1, cancel.col2, "YES", "GO BACK") != 2) return 0;
  }
}

void WaitForServerMarkers(Server& server) {
  exchange::WaitForMarkers(
      server.files, [&](const exchange::BusyMarker& marker) { ShowShortMessage(server, std::string(marker.alert)); },
      [&](const std::string& path) { LogRemovedLeftover(server, path); });
}

void ShowFileError(Server& server, int error, const std::string& file) {
  ShowShortMessage(server, "Error " + std::to_string(error) + " on " + file);
}

bool ReportRewrite(Server& server, const std::string& file, const exchange::RewriteResult& result,
                   bool missingIsFailure) {
  // Logged before the result is judged, so a leftover is recorded even when the rewrite then
  // failed.
  if (!result.leftover.empty()) LogRemovedLeftover(server, result.leftover);
  if (result.error == 0) return true;
  // False without log or box: a request list may vanish before its rewrite.
  if (result.error == host::dos_error::kFileNotFound && !missingIsFailure) return false;
  LogFailedRewrite(server, file, result.error);
  ShowFileError(server, result.error, file);
  return false;
}

}  // namespace kesl::server
