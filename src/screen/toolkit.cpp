/*
 * Closes leftover windows at start-up and counts nested pointer hides; an unmatched show changes
 * nothing.
 */
#include "screen/toolkit.h"

namespace kesl::screen {

void InitWindowTables(Toolkit& kit) { kit.windows.CloseAll(); }

void HideMousePointer(Toolkit& kit) { ++kit.pointerHidden; }

void ShowMousePointer(Toolkit& kit) {
  if (kit.pointerHidden > 0) --kit.pointerHidden;
}

}  // namespace kesl::screen
