// Inside the caller line: the hang-up signal as something a thread can poll.
#pragma once

namespace kesl::host {

// A descriptor that turns readable when a SIGHUP arrives and stays readable
// until ClearHangUpForTesting; -1 before InstallLineSignals.
int HangUpWakeFd();

}  // namespace kesl::host
