// The door's screens: text files of CR LF lines in CP437, with ANSI
// sequences (passed to the caller unchanged), color codes and macros,
// shown line by line through PrintCoded.
#pragma once

#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// How DisplayFile shows a file; all off by default.
struct DisplayOptions {
  // For an ANSI caller (ansiLevel 1), path + "G." is shown instead when that
  // file exists (names cut as DOS cuts them).
  bool preferGraphics = false;
  // The "More" prompt after every 24 lines: "N" ends the display, "C" shows
  // the rest without stopping.
  bool pause = false;
  // The press-a-key prompt at the end, also after a missing file or an abort.
  bool waitAtEnd = false;
};

// Shows the file `path` to the caller and on the local screen, as `options`
// say. A missing file gives the line "File not found - Please report to sysop!"
// with a bell. Unless noDisplayAbort is set, a blank, Ctrl-K or Ctrl-X typed
// during the display (at the local keyboard or by the caller) ends it; any
// other byte the caller typed meanwhile is read and dropped. The file is read
// as a text file (it ends at a Ctrl-Z) and streamed, never held whole.
void DisplayFile(DoorKit& kit, std::string_view path, DisplayOptions options = {});

}  // namespace kesl::link
