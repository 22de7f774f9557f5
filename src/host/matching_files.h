// The files of a directory whose 8.3 names match a DOS wildcard pattern,
// as a program's "*.OK" finds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace kesl::host {

// The matching regular files of `directory` (a DOS path; "" for the
// current directory), by their real names, sorted by name; none when the
// directory is missing.
std::vector<std::string> MatchingFiles(FileSystem& files, std::string_view directory, std::string_view pattern);

}  // namespace kesl::host
