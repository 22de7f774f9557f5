// The sysop's request mail at log-off: a text file in the work directory
// that lists every caller of USEROFRL.DAT with the lines of his request
// list, posted through the outside message poster MSGPOST (configured by
// POST2SYS.CFG) and deleted after.
#pragma once

#include <string>

#include "door/door.h"

namespace kesl::door {

// "SYS" + the node number in its shortest text form + ".MSG": SYS1.MSG, SYS0.MSG.
std::string SysopMailFileName(const Door& door);

// Nothing unless MSGPOST.EXE, POST2SYS.CFG and USEROFRL.DAT are in the work
// directory. The mail file is appended to (a file left by a failed run is
// extended), posted with "MSGPOST -Cpost2sys.cfg -T" + its name and deleted.
// A request list that USEROFRL.DAT names and that is missing is noted in
// the mail and in the error log; the mail still goes. A file that cannot be
// written raises the run-time error (61 for a full disk) before anything is
// posted.
void SendSysopRequestMail(Door& door);

}  // namespace kesl::door
