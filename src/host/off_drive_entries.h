// Which entries of one directory lead off its drive, for a listing that
// asks it of every entry: the directory's own place is looked up once, and
// after that only an entry that is a symbolic link needs a look of its own
// (any other entry lies where its directory lies). The answer for each
// entry is PathResolver::LeavesDrive's.
#pragma once

#include <string>

#include "host/dos_path.h"

namespace kesl::host {

class OffDriveEntries {
 public:
  OffDriveEntries(const PathResolver& resolver, std::string hostDirectory);

  // True when the entry `name` of the directory leads off its drive.
  bool Leaves(const std::string& name) const;

 private:
  const PathResolver& resolver_;
  std::string directory_;
  bool onHostDrive_ = false;      // on a mapped drive, not in an image: links can lead off
  bool directoryLeaves_ = false;  // the directory itself does: every entry gets the full look
};

}  // namespace kesl::host
