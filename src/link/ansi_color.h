// PC color numbers in ANSI terms, for the caller's terminal.
#pragma once

#include <string>

namespace kesl::link {

// PC color 0-7 to its ANSI color digit (0->30, 1->34, 2->32, 3->36,
// 4->31, 5->35, 6->33, 7->37); any other number comes back unchanged.
int AnsiColorNumber(int n);

// ESC "[" bold ";" fg ";" bg+10 "m", where a foreground above 7 is shown
// bold as its dark counterpart: 14 on 1 gives ESC[1;33;44m.
std::string AnsiColorSequence(int fg, int bg);

}  // namespace kesl::link
