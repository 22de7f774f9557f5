// A message to a caller whose requested files are waiting, written to
// MAIL.OUT and posted on the board by the outside message poster MSGPOST.
#pragma once

#include "server/server.h"

namespace kesl::server {

void SendMailToUser(Server& server);

}  // namespace kesl::server
