// "Process Request by User Name": the sysop picks a caller with pending
// requests and serves them disc by disc, from a CD drive the sysop names.
#pragma once

#include "server/server.h"

namespace kesl::server {

// The menu action: the caller list, the choice, the serving, and the
// caller's USEROFRL.DAT line removed once nothing is left to serve.
void ProcessByUser(Server& server);

// Serves server.caller's request list one disc per pass until it is empty
// or the sysop stops. A pass serves the requests whose CD number is the
// chosen line's (the disc in the drive), whatever their titles. True when the caller's RequestRecord is to go: every
// request served, or the request list missing. Cancelling leaves what is
// not yet served pending.
bool ServeCallerRequests(Server& server);

}  // namespace kesl::server
