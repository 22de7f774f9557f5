// Opening a caller line from the host map entry of the caller's COM port,
// and the tests on an entry or descriptor a program makes before it opens one.
#pragma once

#include <memory>
#include <string>

#include "host/caller_line.h"

namespace kesl::host {

// Opens the line that a host map COM entry names (see caller_line_codec.h
// for what every line does with CR NUL and CR LF):
//   a path      a serial device or pty slave, opened without waiting for
//               carrier, set raw at settings.rate (the nearest speed the
//               system has), 8N1 or 7E1, RTS/CTS on request; CLOCAL is
//               cleared on a serial line, HUPCL left as found
//   "stdio"     the program's standard input and output (a tty among them
//               is set up as above, and restored at Close and at exit)
//   "fd:N"      descriptor N, inherited and connected; the line takes it over
//   "connect:HOST:PORT"  a TCP connection to HOST (a name, an IPv4 address
//               or [IPv6]), raw 8-bit data
//   "telnet:" and any of the above: the same line speaking telnet
//               (caller_line_telnet.h); the door's opening requests are
//               queued at once, and a child gets a relay (caller_line_relay.h)
// Installs the line signals (see InstallLineSignals). On failure returns
// nullptr with a line_error code in *code and a one-line reason in *reason.
std::unique_ptr<CallerLine> OpenCallerLine(const std::string& entry, const LineSettings& settings, int* code,
                                           std::string* reason);

// True when a host map COM entry names the program's standard input and
// output ("stdio", "telnet:stdio", in any case).
bool NamesStdio(const std::string& entry);

// True when descriptor fd is open in this process and is a socket (a board
// hands a telnet caller's connection over that way).
bool IsOpenSocket(int fd);

}  // namespace kesl::host
