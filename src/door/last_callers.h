// The list of the last ten callers, kept in the work directory in two files
// of fixed records: LAST10C.NUM (record 1, length 3: the number of entries in
// number text form) and LAST10C.LOG (length 46, oldest entry first):
//
//   bytes  1-10  date of the call, MM-DD-YYYY
//         11-18  time of the call, HH:MM:SS
//         19-44  the caller's name, cut to 26 and blank padded
//         45-46  node number in number text form cut to 2 (node 12: " 1")
//
// The list grows to ten entries; after that each call drops the oldest. The
// growing phase is not guarded. Replacing a full list is: the node that makes
// the file NO (in one exclusive step, as a backup copy of LAST10C.LOG) owns
// the replacement and holds NO while it works; the new list is completed in
// LAST10C.TMP and put in the place of LAST10C.LOG atomically; NO is deleted
// after. A node that finds NO held waits 5 seconds: when NO has gone it
// leaves the list as it is (its call is not listed), when it is still held
// it reports the list's error. A NO or LAST10C.TMP that nobody holds was
// left by a node that was stopped: it is removed, logged, and the
// replacement goes on.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"

namespace kesl::door {

inline constexpr int kLastCallersMax = 10;

// One LAST10C.LOG record of the 46 bytes above.
std::string LastCallerRecord(std::string_view date, std::string_view time, std::string_view userName, int node);

// Adds this call (now, the caller's name, the node) to the list; at start-up.
// A file that cannot be written raises the run-time error.
void UpdateLastCallers(Door& door);
// UpdateLastCallers in two halves: Start leaves the new full list's wait
// for the disk (its sync and rename) under way, so that the door can show
// its first screen meanwhile; Finish waits for it and ends the update (the
// run-time error, NO deleted). The door's next wait for input or time
// finishes it (the kit's beforeWait), so NO is held no longer than before.
void StartLastCallersUpdate(Door& door);
void FinishLastCallersUpdate(Door& door);

// Key L: LAST10C.ANS with the entries over it, until the caller types M.
void ShowLastCallers(Door& door);

}  // namespace kesl::door
