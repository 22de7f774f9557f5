// Wildcat CALLINFO.BBS: one value per line, the first 29 lines read and
// written back; lines 30 and later are kept as found.
#pragma once

#include <cstddef>

#include "host/file_system.h"
#include "link/link_records.h"

namespace kesl::link {

inline constexpr std::size_t kCallInfoLines = 29;

// Fills userName with its split, the rates from the rate code of line 2,
// city, securityLevel, minutesAtStart, ansiLevel, password, userRecord, the
// passed-through lines 9, 13, 14, 21 and 24, callClock, conferences,
// kBytesLimit, dlKBytes, homePhone, lastDateOn, expertFlag,
// defaultProtocol, timesOn, pageLength, uploads, downloads, dataBits and
// portNumber; the page bell and caller alarm are off. Line 28 "LOCAL" is a
// local call. An error, records unchanged, when the file cannot be opened,
// has fewer than 29 lines or holds a number its field cannot store.
DropFileResult ReadCallInfo(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state);

// Writes lines 1-29 back from the records (minutesLeft on line 5), each only
// where its value differs from the one the file now holds; lines 2, 11, 29
// and those after 29 stay as they are. Refused, leaving the file as it was,
// when the file no longer reads as a CALLINFO.BBS or a fixed-width field to
// be written was never read.
DropFileResult WriteCallInfo(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                             const CallState& state, int minutesLeft);

}  // namespace kesl::link
