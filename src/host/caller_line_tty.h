// Inside the caller line: the termios set-up of a tty that carries the call.
#pragma once

#include <termios.h>

#include <string>

#include "host/caller_line.h"

namespace kesl::host {

// The system speed nearest to rate (a tie goes to the faster one); its bits
// per second in *bps. rate must be positive.
speed_t NearestSpeed(long rate, long* bps);

// Bits per second of a system speed; 0 for B0 or one not in the table.
long SpeedBps(speed_t speed);

// `found` set up for a call: raw (cfmakeraw), settings.rate (0 keeps the
// speed found), 8N1 or 7E1, CRTSCTS on request, and on a serial line CLOCAL
// cleared so that DCD counts. HUPCL stays as found.
termios LineTermios(const termios& found, const LineSettings& settings, bool serial);

// True when the tty has modem lines (TIOCMGET works): a serial line. A pty
// answers ENOTTY or EINVAL.
bool HasModemLines(int fd);

// Applies `wanted` now and checks that the tty took the speed and raw mode,
// and on a serial line the character format and CLOCAL too (a pty always
// runs 8-bit without parity). False with a reason when not.
bool ApplyTermios(int fd, const termios& wanted, bool serial, std::string* reason);

// Settings to put back if the program ends without closing the line: an
// exit handler restores every tty still registered. Forget drops one.
void RestoreTermiosAtExit(int fd, const termios& found);
void ForgetTermiosAtExit(int fd);

}  // namespace kesl::host
