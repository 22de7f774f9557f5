// The server's menu tree, the two display modes, the About box and the
// dispatch of a chosen menu item to its action.
#pragma once

#include "server/server_records.h"

namespace kesl::server {

void BuildMenus(Server& server);
void SetColourDisplay(Server& server);
void SetMonoDisplay(Server& server);
void ShowAbout(Server& server);
// Takes the waiting menu choice and runs its item's action.
void DispatchMenuChoice(Server& server);

}  // namespace kesl::server
