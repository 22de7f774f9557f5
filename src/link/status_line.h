// The status area: rows 24 and 25 of the local screen (window 2), for the
// sysop only. Row 24: node (network mode), rate and caller, the P/B/A flags,
// the ANSI level, the minutes left; row 25: the credit, the program, the
// log-on time, the X/N exit flags (blinking) and the clock.
#pragma once

#include "link/door_kit.h"

namespace kesl::link {

// The 17-character credit at the start of row 25.
inline constexpr char kStatusCredit[] = "  KESL Door Kit  ";

// Draws both rows; window 1 stays current with its cursor where it was.
// Columns up to 79 are drawn; column 80 is left as it is.
void DrawStatusLine(DoorKit& kit);

// Blanks in the current window up to column col (none when the cursor is
// already there or beyond).
void LocalPadToColumn(DoorKit& kit, int col);

}  // namespace kesl::link
