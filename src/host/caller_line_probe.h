// Inside the caller line: asking the caller's terminal whether it is UTF-8.
#pragma once

#include "host/caller_line.h"

namespace kesl::host {

// How long a terminal has to answer: one that does not stays CP437.
inline constexpr int kUtf8ProbeMs = 1000;

// Sends a cursor position request before and after one two-byte UTF-8
// character: a UTF-8 terminal moves one column for it, a CP437 terminal two.
// The character is rubbed out again (the line from the cursor on is erased
// when no answer came). Returns true for a UTF-8 terminal; false for CP437,
// for a terminal that does not answer within timeoutMs, and when the line
// ends. Other bytes that arrive meanwhile are dropped. For ANSI terminals
// only (the request is an ANSI sequence); sleeps in poll while it waits.
bool ProbeUtf8Terminal(CallerLine& line, int timeoutMs = kUtf8ProbeMs);

}  // namespace kesl::host
