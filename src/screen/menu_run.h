// The menu run: the sysop's way through the menu bar and its drop-downs.
#pragma once

namespace kesl::screen {

struct Toolkit;

// The menu run on row 1 and the drop-downs; ends with a choice waiting for
// TakeMenuChoice, or without one on Escape or a click outside the bar and
// the open drop-down. With dropMenuAtOnce the first menu opens at once (the
// flag is cleared). On return row 1 and everything under the drop-downs are
// as before the run; an InputClosed from the events passes through and
// leaves the screen as it was drawn (the program ends).
void RunMenuBar(Toolkit& kit);

}  // namespace kesl::screen
