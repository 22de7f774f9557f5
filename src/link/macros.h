// "@NAME@" macros in message texts: the caller's and the board's data, and
// four macros that do something where they stand (bell, clear screen, the
// two key prompts).
#pragma once

#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// The text of a macro given with both "@" signs, compared case-sensitively;
// "" when it names no macro. Numbers come in number form (" 110"); the
// fixed-width fields of CallerInfo at their full width, NUL bytes when the
// drop file never filled them. The four action macros ("@BEEP@", "@CLS@",
// "@MORE@", "@WAIT@") give "" and, from this overload, do nothing.
std::string ExpandMacro(const DoorKit& kit, std::string_view macro);

// As above, and the action macros do their work: "@BEEP@" Beep, "@CLS@"
// ClearScreen, "@MORE@" the "More" prompt (its answer has no effect),
// "@WAIT@" the press-a-key prompt. The kit's expandMacro hook calls this.
std::string ExpandMacro(DoorKit& kit, std::string_view macro);

}  // namespace kesl::link
