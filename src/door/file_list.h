// The file list of a directory: the lines of its list file, 14 entries to a
// page, with the file menu after each page.
//
// A list file holds one line per file: the 8.3 name in columns 1-12 (a
// blank column 1 marks a continuation line, shown but not taggable), the
// size and date in one of two layouts (size 15-21 and date 24-31 when
// columns 24-31 begin and end with a non-blank, otherwise size 16-22 and
// date 25-32), the description in columns 34-79. When line 4 begins with
// 12 hyphens, lines 1 to 6 are a header that is neither shown nor counted.
// An entry is the next line at least 36 characters long once trimmed;
// shorter lines are passed over, except the file's last line, which is
// always taken. The file is streamed, never held whole.
#pragma once

#include <string_view>

#include "door/door.h"

namespace kesl::door {

// Shows the list file `listFile` (in cdListDir) of the directory titled
// `title` page by page, running FileMenu after each page, until the end of
// the list or the caller's "M" (the file menu takes the directory's own
// path from the call). Returns with the work directory current. A missing list file ends the door (error-log line, CloseDoor).
void ShowFileList(Door& door, std::string_view listFile, std::string_view title);

// Draws the 14 places of filePage at rows 4 to 17: name green, letter
// white (a tagged "<" magenta), size light red, date cyan, description green.
void DrawFilePage(Door& door);

// The fields of one list line (either layout), each padded to its width;
// the letter is left empty.
FilePlace ListLinePlace(std::string_view line);

// A place with nothing on it: every field blank at its width, letter " ".
FilePlace BlankFilePlace();

}  // namespace kesl::door
