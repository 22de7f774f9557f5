/*
 * The constructor sets two flags that pick one of three paths in Leaves: no check, a full check,
 * or a check of symbolic links alone.
 */
#include "host/off_drive_entries.h"

#include <sys/stat.h>

#include <utility>

namespace kesl::host {

OffDriveEntries::OffDriveEntries(const PathResolver& resolver, std::string hostDirectory)
    : resolver_(resolver), directory_(std::move(hostDirectory)) {
  std::string below;
  onHostDrive_ = resolver_.map().DriveOfHostPath(directory_, &below).has_value() && !resolver_.OnImage(directory_);
  directoryLeaves_ = onHostDrive_ && resolver_.LeavesDrive(directory_);
}

bool OffDriveEntries::Leaves(const std::string& name) const {
  if (!onHostDrive_) return false;
  const std::string path = JoinPath(directory_, name);
  if (directoryLeaves_) return resolver_.LeavesDrive(path);
  struct stat st;
  // lstat examines the link itself; stat would follow it, and S_ISLNK could not hold.
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && resolver_.LeavesDrive(path);
}

}  // namespace kesl::host
