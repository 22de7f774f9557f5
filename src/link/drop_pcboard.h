// PCBOARD.SYS of PCBoard 12 and PCBoard 14: a binary file whose first
// 128-byte record holds the call. The readers take only the offsets the
// formats name; the writers change only the offsets they name and keep
// every other byte of the file.
#pragma once

#include "host/file_system.h"
#include "link/link_records.h"

namespace kesl::link {

// PCBoard 12 (types "PCB121" and "PCB122": port COM1 and COM2). Fills the
// flags, rates, userName with its split, ansiLevel, userRecord,
// minutesAtStart, commDevice and portNumber. An error (records unchanged)
// when the file cannot be opened or is shorter than the record.
DropFileResult ReadPcb12Sys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state);

// PCBoard 14 (types "PCB14" and "PCB145"). Fills as ReadPcb12Sys and also
// the sysop-next and exit-to-DOS flags, dataBits, kBytesLimit and
// nodeNumber; commDevice comes from the record.
DropFileResult ReadPcb14Sys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state);

// Write-back at exit. PCBoard 12: the four flags, the sysop-next/exit-to-DOS
// letters and the seconds left ((minutesLeft, or 0 when not positive, +
// timeCredit) x 60). PCBoard 14: the flags, the letter and the 16-bit value
// at offset 78 plus timeCredit. Refused, leaving the file as it was, when
// the file is shorter than the record or cannot be written.
DropFileResult WritePcb12Sys(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                             const CallState& state, int minutesLeft);
DropFileResult WritePcb14Sys(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                             const CallState& state, int minutesLeft);

}  // namespace kesl::link
