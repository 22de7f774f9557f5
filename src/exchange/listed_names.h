// The names the exchange files carry, checked before either program uses
// them as places: a request or waiting list named in USEROFRL.DAT or
// WAITREQF.DAT lies in the work directory under a plain name whose caller
// code is a plain name too (it names the caller's waiting directory), and a
// path in a waiting list names a file of that caller's waiting directory.
// Anything else names no file: its reader treats it as a missing one.
#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"

namespace kesl::exchange {

// The caller code of a request or waiting list name ("1A2B.OLR" -> "1A2B"),
// or "" when the name is not a plain DOS name of the work directory or its
// code part is not one ("..\X.OLR", ".OLR", "A B.OK").
std::string CodeOfListName(std::string_view listName);

// True when `path`, a line of the waiting list of caller `code` (blanks
// around it allowed), names a file directly in the caller's waiting
// directory, work directory + "\" + code (code alone, in the current
// directory, for an empty work directory): its last component is a plain
// DOS name and the whole path resolves into that directory.
bool IsWaitingFile(host::FileSystem& files, std::string_view workDir, std::string_view code, std::string_view path);

}  // namespace kesl::exchange
