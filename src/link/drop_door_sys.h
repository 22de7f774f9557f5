// DOOR.SYS: one value per line, the first 31 lines read and rewritten.
// Linux boards write it with LF line ends and more lines (52): such a file
// reads as a 31-line CR LF one, and its lines after 31 are kept as found.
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

// Rewrites lines 1-31 from the records (lines 1-5 as the file now holds
// them, the rest from the call, minutesLeft on lines 18 and 19); lines after
// 31 stay as they are. Refused, leaving the file as it was, when the file has
// fewer than 31 lines or a fixed-width field to be written was never read.
DropFileResult WriteDoorSys(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState& state, int minutesLeft);

}  // namespace kesl::link
