// The RBBS drop file whose name holds "DORINFO" (DORINFO1.DEF, ...): 12
// lines, the names and city as whole lines.
#pragma once

#include <cstddef>

#include "host/file_system.h"
#include "link/link_records.h"

namespace kesl::link {

inline constexpr std::size_t kDorInfoLines = 12;

// Fills portNumber, the rates and dataBits, the names (userName =
// firstName + " " + lastName), city, ansiLevel, securityLevel and
// minutesAtStart; the page bell and caller alarm are off. A rate of 0 or
// the device "COM0" is a local call. An error, records unchanged, when the
// file cannot be opened, has fewer than 12 lines or holds a number its
// field cannot store.
DropFileResult ReadDorInfo(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                           CallState* state);

// Writes city (line 9), securityLevel (11) and minutesLeft (12) back, each
// only where it differs from the value the file now holds; every other line
// stays as it is. Refused, leaving the file as it was, when the file no
// longer reads as a DORINFO file or city was never read.
DropFileResult WriteDorInfo(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState& state, int minutesLeft);

}  // namespace kesl::link
