// The door's working copy of a caller's waiting list during a download.
// The door sends the listed files one by one and strikes each one sent
// from the working copy; at the end the working copy becomes the waiting
// list again. The server may add files to the waiting list meanwhile (it
// does not wait for downloads): those lines, which the working copy never
// had, are kept when the copy is folded back, so nothing it adds is lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/file_system.h"

namespace kesl::exchange {

struct WorkingList {
  std::string waitingList;  // {code}.OK
  std::string workingCopy;  // {code}.OKT
  std::string copyTemp;     // {code}.OKN: the temporary file of the copy's rewrites
  std::string foldTemp;     // {code}.OKF: the temporary file of the fold
  int64_t copiedLines = 0;   // lines of the waiting list when the copy was made
  uint64_t copiedHash = 0;   // and a hash of them, to know the same list again
};

// The names of a caller's working list in `directory` (a DOS path).
WorkingList WorkingListOf(std::string_view directory, std::string_view code);

// Copies the waiting list to the working copy under the waiting list's
// lock (a copy or temporary file left by an interrupted download is
// replaced) and notes how many lines it had. 0 or a DOS error.
int StartWorkingCopy(host::FileSystem& files, WorkingList& list);

// Strikes every line equal to `path` (blanks around ignored on both
// sides) from the working copy. 0 or a DOS error (the copy then unchanged).
int StrikeFromWorkingCopy(host::FileSystem& files, const WorkingList& list, std::string_view path);

// Makes the waiting list the working copy's lines followed by the lines
// added to the waiting list since StartWorkingCopy, in one atomic replace
// under the waiting list's lock, and deletes the working copy. A waiting
// list that is gone meanwhile (the sysop deleted the caller's files) stays
// gone: 2. One that no longer begins with the lines copied is a new list
// (deleted and made again meanwhile): it is left as it is, and the working
// copy, whose files are gone with the old list, is dropped. Any other
// failure leaves the waiting list as it was.
int FoldWorkingCopy(host::FileSystem& files, const WorkingList& list);

}  // namespace kesl::exchange
