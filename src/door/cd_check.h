// The CD check at every start of the door: each CD drive's root is listed
// with DIR, the lines going straight into its CD number; catalogued discs
// whose index header carries a drive's number become on-line ("DL", that
// drive's root), the others off-line ("RL", "#:\"); entries of type "HD"
// stay as they are. CDLIST.CFG is replaced by the result in one atomic step
// when that differs from what it holds, and left untouched (not even
// synced) when it does not.
//
// The drive listing files (work directory + L + ".DAT", left empty) tell
// other nodes that a check is under way: each is made only when it does not
// exist yet, in one step, and held while the check runs, so two nodes can
// never both run the check; a node that finds one held leaves the catalogue
// as it is. One that nobody holds was left by a check that was stopped: it
// is removed, logged, and the check goes on. The listing files and
// CDLIST.NEW this check made are deleted however it ends.
#pragma once

#include "door/door.h"

namespace kesl::door {

void CheckCds(Door& door);

}  // namespace kesl::door
