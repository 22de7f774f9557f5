// The door's part in the request exchange files of the work directory:
// the busy-marker test, the caller's request list and request line, and
// the removal of the caller's lines from the shared lists.
#pragma once

#include <string>

#include "door/door.h"

namespace kesl::door {

// True, with "Try Latter" shown, while another program holds a busy marker
// (or the sysop's CODE.OKT exists); leftovers of stopped programs are
// removed and logged either way.
[[nodiscard]] bool CheckRequestLock(Door& door);

// "Try Latter, Processing Data on other Node..." for three seconds.
void ShowTryLater(Door& door);

// The caller's file `name` ({code}.OLR, {code}.OK ...) in the work directory.
std::string WorkFile(const Door& door, const std::string& name);

// One RequestedFileRecord for `fileName` in the current disc and directory
// on the caller's request list; requestMade := 1.
void AppendRequestedFile(Door& door, const std::string& fileName);

// The caller's RequestRecord on USEROFRL.DAT.
void AppendUserRequest(Door& door);

// Drops the caller's line from USEROFRL.DAT (through USEROFRL.TMP), and
// the file when it ends up empty. False, with "Try Latter" shown, when
// another program's rewrite holds the temporary file.
bool RemoveUserRequest(Door& door);

// Drops the caller's line from WAITREQF.DAT (through WAITREQF.NEW), and
// the file when it ends up empty. False as above.
bool RemoveWaitingEntry(Door& door);

}  // namespace kesl::door
