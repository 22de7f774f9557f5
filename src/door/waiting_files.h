// The files the request server copied for the caller: sent one by one
// through the Zmodem sender and struck from the waiting list, or deleted
// all together when the caller declines them.
#pragma once

#include <string>

#include "door/door.h"

namespace kesl::door {

// Sends each file of the caller's waiting list that fits the time and the
// byte allowance; the list keeps the files not sent. A lost carrier stops
// at once, with the file in hand still listed. A line that names no file of
// the caller's waiting directory, or one that is gone, is reported as a
// missing file (error-log line and message) and struck. While the caller's
// download runs on another node, "Try Latter" is shown and nothing is sent.
void CollectWaitingFiles(Door& door);

// Deletes every file of the caller's waiting list, the list and the
// caller's WAITREQF.DAT line; a line naming anything but a file of the
// caller's waiting directory deletes nothing.
void DeclineWaitingFiles(Door& door);

}  // namespace kesl::door
