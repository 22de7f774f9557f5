// The door's output: every message goes to the local window and, when the
// caller is remote, to the caller line. Texts are written in the color-code
// language: "@X" + background and foreground hex digits, "@Xb" blink, "@Xi"
// inverse, "@Xn" normal, "@NAME@" macros, "@@" nothing; and "@" followed by
// a NUL byte, which Literal writes, stands for a plain "@".
#pragma once

#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// Text that comes from outside (a caller's name, what a caller typed, a
// line of a request or waiting list) made fit to stand in coded text: it is
// shown as it is, an "@" in it never starting a color code or a macro,
// a control byte (ESC, BEL, CR ...) never acting on a terminal: it shows as "?".
// Sysop data (screens, descriptions, disc names, prompts) keeps its codes
// and is not passed through it. Cut or pad the text before: the result is
// one byte longer for each "@".
std::string Literal(std::string_view text);

// fg -5 keeps the current color. printingTimeWarning (or state.inWarning) skips the time check.
void PrintLine(DoorKit& kit, std::string_view text, int beep, int newLines, int fg,
               bool printingTimeWarning = false);
// ANSI callers only: text at row, col on background bg; the cursor goes back
// to where it was.
void PrintAt(DoorKit& kit, std::string_view text, int row, int col, int fg, int bg);
// Sends what PrintAt has collected so far and stops collecting (the door's
// exits call it, so that nothing built is lost).
void EndOutputBatch(DoorKit& kit);
// On the way out of a batch by an exception: queues what was collected
// without waiting for room, and stops collecting.
void QueueOutputBatchNow(DoorKit& kit);
// Runs `body` with the caller's bytes collected, then sends them in one
// piece: a line of colors and texts costs the line one hand-over, not one
// for each color. Inside an outer batch it only runs `body`.
template <typename Body>
void Batched(DoorKit& kit, Body&& body) {
  if (kit.batchingOutput) {
    body();
    return;
  }
  kit.batchingOutput = true;
  try {
    body();
  } catch (...) {
    QueueOutputBatchNow(kit);
    throw;
  }
  EndOutputBatch(kit);
}
void PrintCoded(DoorKit& kit, std::string_view text);
// The ANSI text for the caller ("" without ANSI); fg -5 changes nothing.
void SetColor(DoorKit& kit, std::string& result, int fg, int bg);
void SetLocalColor(DoorKit& kit, int fg, int bg);
void LocalPrint(DoorKit& kit, std::string_view text, int newline);
void LocalLocate(DoorKit& kit, int row, int col);
// ANSI level 1 only; the caller gets row and col as given, the local screen
// at most row 23, col 80.
void Locate(DoorKit& kit, int row, int col);
void ClearScreen(DoorKit& kit);
void NewLines(DoorKit& kit, int n);
void Beep(DoorKit& kit);
// Queues text for the caller, waiting for room as long as the line takes
// bytes; a lost carrier, or a line that takes none for the keyboard
// time-out (LineStallWatch), ends the call.
void SendRemote(DoorKit& kit, std::string_view text);
// Waits until the queue is handed to the line, the carrier is gone, or the
// line stalls (which ends the call as above).
void WaitOutputDrained(DoorKit& kit);
void EraseToColumn(DoorKit& kit, int col);
void EraseLine(DoorKit& kit);

// Carrier lost: "Carrier Dropped..." on the local screen ("Call ended by
// SIGTERM..." when a signal ended the call), baudRate 1, CloseDoor.
[[noreturn]] void CarrierLossExit(DoorKit& kit);
// The carrier test of the kit: always true on a local call. False once, at
// the first test after a SIGTERM or SIGINT (or a SIGHUP on a call without
// a caller line), which it keeps in kit.endSignal.
bool CarrierPresent(DoorKit& kit);

}  // namespace kesl::link
