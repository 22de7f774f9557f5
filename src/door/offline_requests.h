// Main-menu key F: files the request server copied for the caller are
// offered for download (or deleted at the caller's wish); otherwise the
// caller may start a request for archives on off-line discs, which the
// main menu then carries on through the directory and file lists.
#pragma once

#include "door/door.h"

namespace kesl::door {

// The F dialogue; leaves requestMode 1 when a new request pass began.
void OfflineRequestDialogue(Door& door);

}  // namespace kesl::door
