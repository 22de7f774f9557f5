// The list dialogs: the server's titled list and the toolkit's own plain
// one. Both show 12 entries at a time with a scroll bar, OK and Cancel, and
// return the 1-based index chosen, or 0 when cancelled.
#pragma once

#include <string>
#include <vector>

#include "screen/toolkit.h"

namespace kesl::screen {

// The colors of the titled list, set by the server before each dialog.
struct ServerDialogColors {
  int textFore = 15, textBack = 7;
  int frameFore = 0, frameBack = 7;
  int lineFore = 1, lineBack = 15;
  int cursorFore = 15, cursorBack = 1;
};

// list[0] is entry 1; count entries are offered (at most list.size()).
// width is clamped to 14..57. Returns at once with 0, no
// window shown, when count is 0 or less or when 10 windows are open. The
// window is closed on return, also when the event source throws.
int PickFromTitledList(Toolkit& kit, const ServerDialogColors& colors, const std::string& title,
                       const std::vector<std::string>& list, int count, int width);

// The toolkit's list: width 14, inner rows 4 to 20, no title, black on light grey.
int PickFromList(Toolkit& kit, const std::vector<std::string>& list, int count);

}  // namespace kesl::screen
