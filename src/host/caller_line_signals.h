// The line signals: a caller hanging up (SIGHUP) and the board or sysop
// asking the call to end (SIGTERM, SIGINT), kept as flags a program looks at
// and as descriptors its waits poll.
#pragma once

#include <string>

namespace kesl::host {

// SIGPIPE ignored; SIGHUP only marks the caller as gone, after which every
// line's CarrierPresent is false. Idempotent; OpenCallerLine calls it, and a
// program may call it first thing so a hang-up during start-up counts too.
void InstallLineSignals();
// SIGTERM and SIGINT only mark the call as to be ended (EndSignalReceived)
// instead of ending the program at once. Idempotent; for a program that
// ends its call in order on them (the door), first thing.
void InstallEndSignals();
// True once a SIGHUP has arrived.
bool HangUpReceived();
// The first SIGTERM or SIGINT that arrived, by name ("SIGTERM", "SIGINT"):
// the board shutting its nodes down, a sysop's Ctrl-C. "" when none has.
std::string EndSignalReceived();
// A descriptor that turns readable when a SIGHUP, SIGTERM or SIGINT arrives,
// for a program's wait to poll() beside its own, so that a long wait ends on
// the signal whichever thread took it; -1 before either Install above. It
// stays readable until DrainSignalWake (the flags above are kept apart).
int SignalWakeFd();
void DrainSignalWake();
// Forgets a SIGHUP, SIGTERM or SIGINT (tests that raise one).
void ClearHangUpForTesting();

// Inside the caller line: the hang-up signal as something a thread can poll.

// A descriptor that turns readable when a SIGHUP arrives and stays readable
// until ClearHangUpForTesting; -1 before InstallLineSignals.
int HangUpWakeFd();

}  // namespace kesl::host
