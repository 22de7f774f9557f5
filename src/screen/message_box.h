// The modal message box: a single-line border, black on light grey, lines
// of text centred from its second row, up to three buttons spread along its
// last row (on the bottom edge).
#pragma once

#include <string>

#include "screen/toolkit.h"

namespace kesl::screen {

// text is split at "|" into lines. An empty button1 gives one "OK" button;
// an empty button2 drops button3. Returns the button chosen (1-3): a click,
// or Enter/Space on the focused one (button 1 first; Tab, Shift+Tab move);
// Escape gives the button whose text in capitals is "CANCEL", else 0. Not
// shown, and 0, when the box lies outside rows 2-25 or columns 1-80, is
// less than three rows high, too narrow for its buttons (3 + each text's
// length + 7), or when 10 windows are open.
int ShowMessageBox(Toolkit& kit, const std::string& text, int row1, int col1, int row2, int col2,
                   const std::string& button1 = "", const std::string& button2 = "", const std::string& button3 = "");

}  // namespace kesl::screen
