// Reading a text file item by item (INPUT # of the old BASIC) or line by
// line (LINE INPUT #). Settings, lists and exchange files are written as
// items separated by commas, one record a line. The bytes come from a
// ByteInput; a file's text input already ends at a Ctrl-Z.
#pragma once

#include <string>

#include "host/byte_input.h"

namespace kesl::text {

// The next item. Blanks before it are skipped. An item beginning with a
// double quote runs to the next double quote, a line end or the end of
// input, and may hold commas and blanks (the quotes are not part of it);
// whatever follows the closing quote up to the next comma or line end is
// skipped. Any other item ends at a comma, a CR, an LF or the end of input,
// trailing blanks dropped. The terminator is consumed: a comma, a CR (with
// an LF right after it) or an LF. So "a, b ,c\r\nd" gives "a", "b", "c", "d".
// Throws host::RunTimeError (input past end of file) when the input ends
// before the item begins.
std::string ReadItem(host::ByteInput& in);

// The next line into *line, without its end: CR LF, a lone LF or a lone CR,
// which is consumed. A last line without a line end is still a line.
// Returns false, with *line emptied, only when the input is at its end
// before the line begins.
bool ReadLine(host::ByteInput& in, std::string* line);

// True when no byte is left (EOF of the old BASIC).
bool AtEnd(host::ByteInput& in);

}  // namespace kesl::text
