// The server's small boxes: a short message with "OK", a question with two
// buttons, and the wait while another program's busy marker exists.
#pragma once

#include <string>

#include "server/server_records.h"

namespace kesl::server {

// Rows 10 to 12, columns 25 to 55, one "OK".
void ShowShortMessage(Server& server, const std::string& text);
// A question on rows 10 to 12 between col1 and col2 with two buttons; the
// button chosen (1, 2), or 0 for Escape.
int AskQuestion(Server& server, const std::string& text, int col1, int col2, const std::string& button1,
                const std::string& button2);
// Returns once no busy marker exists, showing each one's alert meanwhile.
void WaitForServerMarkers(Server& server);

}  // namespace kesl::server
