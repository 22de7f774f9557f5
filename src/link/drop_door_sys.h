// DOOR.SYS: one value per line, the first 31 lines read and written back.
// Linux boards write it with LF line ends, empty fields and more lines
// (52): such a file reads as a 31-line CR LF one, and goes back as the board
// wrote it but for the lines whose values the call changed.
#pragma once

#include <cstddef>

#include "host/file_system.h"
#include "link/link_records.h"

namespace kesl::link {

inline constexpr std::size_t kDoorSysLines = 31;

// Fills the port and rates, the four sysop flags, the caller's fields of
// lines 10-31 (userName with its split), minutesAtStart and ansiLevel.
// An error, records unchanged, when the file cannot be opened, has fewer
// than 31 lines or holds a number its field cannot store.
DropFileResult ReadDoorSys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                           CallState* state);

// Writes lines 6-31 back from the records (minutesLeft on lines 18 and 19),
// each only where its value differs from the one the file now holds; lines
// 1-5 and those after 31 stay as they are. Refused, leaving the file as it
// was, when the file no longer reads as a DOOR.SYS or a fixed-width field to
// be written was never read.
DropFileResult WriteDoorSys(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState& state, int minutesLeft);

}  // namespace kesl::link
