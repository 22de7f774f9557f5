#include "server/server_boxes.h"

#include "exchange/marker.h"
#include "screen/message_box.h"

namespace kesl::server {

void ShowShortMessage(Server& server, const std::string& text) {
  screen::ShowMessageBox(server.kit, 4, text, 10, 25, 12, 55, "OK");
}

int AskQuestion(Server& server, const std::string& text, int col1, int col2, const std::string& button1,
                const std::string& button2) {
  return screen::ShowMessageBox(server.kit, 4, text, 10, col1, 12, col2, button1, button2);
}

void WaitForServerMarkers(Server& server) {
  exchange::WaitForMarkers(server.files, [&](const exchange::BusyMarker& marker) {
    ShowShortMessage(server, std::string(marker.alert));
  });
}

}  // namespace kesl::server
