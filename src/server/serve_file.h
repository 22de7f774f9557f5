// One requested file served for a caller: the caller's waiting directory
// made when missing, the file copied into it, a copied ZIP archive given the
// board's comment, the copy logged and listed in the caller's waiting list;
// a failed copy shown and logged as an error. The caller of ServeFile counts
// the served files in the user base, once for a batch. Shared by processing
// by caller and by disc.
#pragma once

#include <cstdint>
#include <string>

#include "server/server.h"

namespace kesl::server {

// The box of rows 9 to 14, columns 10 to 70, with "OK", that the serving
// steps report in ("|" separates its lines).
void ShowServingBox(Server& server, const std::string& text);

// The caller's waiting directory, work directory + "\" + code.
std::string WaitingDirectory(const Server& server, const std::string& code);

// Makes the waiting directory when it is missing; false, with its error box
// shown, when it cannot be made.
bool EnsureWaitingDirectory(Server& server, const std::string& directory);

// Copies `source` (a path on the CD drive) into the caller's waiting
// directory (which exists) and does everything that follows a copy or a
// failed one but the count. True when the copy succeeded; *bytes is then
// the copy's size.
bool ServeFile(Server& server, const std::string& code, const std::string& source, int64_t* bytes);

// The files served in a batch for one caller, as the user base counts
// them: a file of 0 bytes is not counted.
struct ServedTally {
  int64_t files = 0;
  int64_t bytes = 0;
  void Add(int64_t size) {
    if (size == 0) return;
    ++files;
    bytes += size;
  }
};

// The server's ZIP comment step: the row-23 line, then the walk; an
// archive whose walk stops stays as it was.
void CommentCopiedArchive(Server& server, const std::string& archive);

}  // namespace kesl::server
