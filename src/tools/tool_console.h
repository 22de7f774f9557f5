// The text screen of the small tools. On the program's own terminal the
// local console draws it and leaves the last screen there, as on DOS.
// Without a terminal (a pipe, a file, a test) the screen lives in memory
// and the rows the tool used are written out once, when it ends, so its
// output reads as plain lines.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "host/local_console.h"
#include "host/screen_model.h"

namespace kesl::tools {

// The console on standard input and output when both are a terminal, else headless.
std::unique_ptr<host::LocalConsole> OpenToolConsole();

// Ends the tool's screen: drawn on a terminal, else UsedRows written to `out`.
void CloseToolConsole(host::LocalConsole& console, std::FILE* out);

// Rows 1 to the last row holding a non-blank, each without its trailing
// blanks and ended by "\n"; "" for a blank screen.
std::string UsedRows(const host::ScreenModel& screen);

// The old LOCATE row, col followed by PRINT text: the text from that place, then a line end.
void PrintAt(host::ScreenModel& screen, int row, int col, std::string_view text);
// PRINT text at the cursor, then a line end.
void PrintLine(host::ScreenModel& screen, std::string_view text);

}  // namespace kesl::tools
