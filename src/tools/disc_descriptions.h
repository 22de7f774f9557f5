// The descriptions a disc's directory gives its own files, read from its
// description file: FILES.BBS (the boards' list), DESCRIPT.ION (the file
// managers' list) or a plain index text (00_INDEX.TXT, 00INDEX.TXT,
// INDEX.TXT), whichever is there first in that order.
//
// All three are read alike: a line that begins with the name of a file of
// the directory (double-quoted where it holds blanks) describes that file
// with the rest of the line, a size, a date or a download counter "[12]"
// right after the name being passed over; a line that begins with a blank
// continues the description above it ("|" or "+" in front dropped); any
// other line (headings, rules, names of no file there) is passed over.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_input.h"

namespace kesl::tools {

// The description files looked for, in order of preference.
inline const std::vector<std::string> kDescriptionFiles = {"FILES.BBS", "DESCRIPT.ION", "00_INDEX.TXT",
                                                           "00INDEX.TXT", "INDEX.TXT"};

// Reads a description file. `known` maps every name a file of the
// directory answers to (upper-case: its name, 8.3 name and long name) to
// its 8.3 name; the result maps 8.3 names to description lines (the first
// line first), blanks trimmed, control characters dropped.
std::map<std::string, std::vector<std::string>> ReadDescriptions(host::ByteInput& in,
                                                                 const std::map<std::string, std::string>& known);

// The first line of a FILE_ID.DIZ text (the bytes as read), and the
// others, blanks trimmed, control characters dropped, empty lines at the
// start and end left out.
std::vector<std::string> DizLines(std::string_view text);

}  // namespace kesl::tools
