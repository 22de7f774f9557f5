// The door's line editor and the keys it reads: from the local keyboard
// (DOS keys: a character, or code 0 and the scan code) and from the caller
// line. While it waits, InputLine keeps the time watch, the keyboard
// time-out and the status area, and serves the sysop's keys and the chat.
#pragma once

#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// Prints prompt in fg (then newLines line ends), collects keys from either
// side into state.inputBuffer until Enter and ends with one line end (none
// when state.noLineEndRequest was set; the request is cleared). maxLen > 0:
// at most maxLen characters; 0: no limit; -1: the first accepted key is the
// answer. Keys outside state.allowedChars are ignored; Enter and Backspace
// always act. The keyboard time-out (state.keyTimeout seconds, restarted by
// every appended character) and the end of the caller's time close the door.
void InputLine(DoorKit& kit, std::string_view prompt, int newLines, int maxLen, int fg);

// ANSI callers only (nothing at all with ansiLevel 0): InputLine at row/col
// on background bg; the cursor returns to where it was.
void InputAt(DoorKit& kit, std::string_view prompt, int maxLen, int row, int col, int fg, int bg);

// The key on both screens; toCaller false: on the local one only (the
// caller's terminal shows what the caller typed itself).
void EchoInput(DoorKit& kit, std::string_view key, bool toCaller = true);
// Takes the last character off buffer and rubs it out on both screens (or
// the local one only); nothing when empty.
void BackspaceInput(DoorKit& kit, std::string& buffer, bool toCaller = true);

// One key of the local keyboard; "" when none.
std::string PollLocalKey(DoorKit& kit);
// Received bytes waiting (0 on a local call); a lost carrier ends the door.
int RemoteWaiting(DoorKit& kit);
// One received character when remote and one waits, else "".
std::string ReadRemoteKey(DoorKit& kit);
// One received character, "" when none (also for the Enter that ends the
// line of a one-key answer, see DoorKit::lineEndPending); a lost carrier
// ends the door.
std::string ReadModemChar(DoorKit& kit);

// The one wait of the kit: refreshes the local screen, then sleeps in poll()
// on the caller line and (keys) the local keyboard until a key may be there,
// the line hangs up, a SIGHUP, SIGTERM or SIGINT comes, the clock's next
// whole minute (what the status line and the time left show), the local
// keyboard's lone-Esc deadline, or maxSeconds (when >= 0: the caller's own
// next deadline). Without keys only a hang-up or a signal wakes it early. A
// host::FakeClock (tests) is not slept on: it is moved on to the next minute
// (or by maxSeconds) when nothing is ready.
void WaitForInput(DoorKit& kit, bool keys, double maxSeconds = -1);

}  // namespace kesl::link
