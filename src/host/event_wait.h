// The one wait of a program over the caller line, the local keyboard and the
// signal wake, for a time of the program's clock: it sleeps in poll() (a
// FakeClock looks without sleeping and moves on) and says what is ready.
#pragma once

namespace kesl::host {

class CallerLine;
class Clock;
class LocalConsole;

// What a wait watches; a null source, or one whose descriptor is -1, is
// left out.
struct WaitSources {
  CallerLine* line = nullptr;     // always watched for its end (a hang-up)
  bool callerInput = false;       // ... and for the caller's bytes
  bool lineSent = false;          // ... and for bytes handed on (sentFd)
  LocalConsole* keyboard = nullptr;  // keys; its lone-Esc deadline (real time) bounds the wait
  bool signals = false;           // SIGHUP, SIGTERM, SIGINT (see SignalWakeFd)
};

// What ended the wait; all false when the time ran out.
struct WaitReady {
  bool line = false;      // the caller's bytes, or the line's end
  bool sent = false;      // the line handed bytes on, or ended
  bool keyboard = false;  // the terminal sent something
  bool signal = false;    // a signal came (its wake is drained; the flags of caller_line.h tell which)
};

// Sleeps until one of the sources is ready or clockMs of the clock's time
// have passed.
WaitReady WaitForEvents(Clock& clock, const WaitSources& sources, int clockMs);

}  // namespace kesl::host
