// The user base shown to the sysop, for reading only.
#pragma once

#include "server/server.h"

namespace kesl::server {

void ShowUserStatistic(Server& server);

}  // namespace kesl::server
