// The sysop's two deletions: a caller's pending request (its line in
// USEROFRL.DAT and the caller's request list) and a caller's old waiting
// files (its line in WAITREQF.DAT, the waiting list and every file listed).
// There is no age rule: the lists show each line's date and the sysop picks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/exchange_files.h"
#include "host/file_system.h"
#include "server/server.h"

namespace kesl::server {

void DeleteUserRequest(Server& server);
void DeleteOldFiles(Server& server);

// A line of a shared file as the sysop was shown it: its number in the
// file (1 for the first line) and its text.
struct ListedLine {
  int64_t number = 0;
  std::string text;
};

// Removes the listed line from `sharedFile` through `temporaryFile` (see
// exchange::RewriteFile). Other programs may have removed or added lines
// since the list was read, so the line removed is the one at the listed
// number when it still reads as listed, else the first line that reads so;
// when no line does, nothing is removed (result.removed is 0, no error).
exchange::RewriteResult RemoveListedLine(host::FileSystem& files, std::string_view sharedFile,
                                         std::string_view temporaryFile, const ListedLine& listed,
                                         bool deleteWhenEmpty);

}  // namespace kesl::server
