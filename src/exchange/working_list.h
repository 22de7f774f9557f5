// The door's working copy of a caller's waiting list during a download.
// The door sends the listed files one by one and strikes each one sent
// from the working copy; at the end the working copy becomes the waiting
// list again. The server may add files to the waiting list meanwhile (it
// does not wait for downloads): those lines, which the working copy never
// had, are kept when the copy is folded back, so nothing it adds is lost.
//
// The working copy and the temporary files are the caller's own names and
// are held while the download lasts (host::HeldFile): one held by another
// node is the same caller's download there; one nobody holds is what a
// download that was cut off left behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/held_file.h"

namespace kesl::exchange {

struct WorkingList {
  std::string waitingList;  // {code}.OK
  std::string workingCopy;  // {code}.OKT
  std::string copyTemp;     // {code}.OKN: the temporary file of the copy's rewrites
  std::string foldTemp;     // {code}.OKF: the temporary file of the fold
  int64_t copiedLines = 0;   // lines of the waiting list when the copy was made
  uint64_t copiedHash = 0;   // and a hash of them, to know the same list again
  host::HeldFile copy;       // the working copy, held from StartWorkingCopy to the fold
  // Leftovers of a cut-off download removed on the way, for the caller's log.
  std::vector<std::string> removedLeftovers;
};

// The names of a caller's working list in `directory` (a DOS path).
WorkingList WorkingListOf(std::string_view directory, std::string_view code);

// Copies the waiting list to the working copy under the waiting list's
// lock and holds it; notes how many lines the list had. A working copy or
// temporary file that nobody holds (left by a cut-off download) is removed
// and named in removedLeftovers. 0; 80 when another node holds one of the
// names (the caller's download there); else a DOS error (nothing held).
int StartWorkingCopy(host::FileSystem& files, WorkingList& list);

// Strikes every line equal to `path` (blanks around ignored on both
// sides) from the working copy, which stays held. 0 or a DOS error (the
// copy then unchanged).
int StrikeFromWorkingCopy(host::FileSystem& files, WorkingList& list, std::string_view path);

// Makes the waiting list the working copy's lines followed by the lines
// added to the waiting list since StartWorkingCopy, in one atomic replace
// under the waiting list's lock, and deletes the working copy. A waiting
// list that is gone meanwhile (the sysop deleted the caller's files) stays
// gone: 2. One that no longer begins with the lines copied is a new list
// (deleted and made again meanwhile): it is left as it is, and the working
// copy, whose files are gone with the old list, is dropped. Any other
// failure leaves the waiting list as it was. The working copy is deleted
// whatever the outcome.
int FoldWorkingCopy(host::FileSystem& files, WorkingList& list);

}  // namespace kesl::exchange
