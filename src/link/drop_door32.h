// DOOR32.SYS: the drop file of boards that hand a telnet caller's live
// connection to the door. Eleven lines: comm type (0 local, 1 serial,
// 2 telnet), comm or socket handle, rate, board id, user record, real name,
// handle, security level, minutes left, emulation (0 ASCII, 1 ANSI and up:
// Avatar, RIP, "max graphics"), node number. Boards do not read it back,
// so it is never written.
#pragma once

#include <cstddef>

#include "host/file_system.h"
#include "link/link_records.h"

namespace kesl::link {

inline constexpr std::size_t kDoor32SysLines = 11;

// Fills the caller line, the rates, the caller's name (the real name, or
// the handle when that is empty), record, security level, minutesAtStart,
// ansiLevel and nodeNumber. The line: when line 2 names a descriptor this
// process holds open as a socket, that socket with telnet (line 1 is often
// wrong beside a live socket); otherwise COM1 of the host map; a call is
// local only when line 1 says 0 and no socket is there. What DOOR32.SYS
// lacks (city, phones, flags, ...) stays as never read: empty and 0.
// An error, records unchanged, when the file cannot be opened, has fewer
// than 11 lines or holds a number its field cannot store.
DropFileResult ReadDoor32Sys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                             CallState* state);

}  // namespace kesl::link
