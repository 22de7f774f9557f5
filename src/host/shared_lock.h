// The lock of a shared file, which makes its writers (door nodes and server
// alike) exclude each other: an exclusive flock on the file's own lock
// file, named after the shared file with ".LCK" added, upper-case, in the
// subdirectory LOCKS of the shared file's directory
// (USEROFRL.DAT -> LOCKS/USEROFRL.DAT.LCK), so the work directory itself
// holds only the system's files. The lock is not on the shared file itself
// because a rewrite renames a new file over it. The lock file is made when
// missing and never deleted (deleting it would let two holders lock two
// different files). FileSystem::LockShared is the way in.
#pragma once

#include <string>

#include "host/dos_path.h"
#include "host/file.h"

namespace kesl::host {

// The host paths of the lock directory and the lock file of a shared file's host path.
std::string SharedLockDirOf(const std::string& sharedHostPath);
std::string SharedLockPathOf(const std::string& sharedHostPath);

// Waits (blocked in flock, no polling) until *lock holds the lock of the
// shared file `shared`. 0, or the DOS error that kept it from being taken
// (the path's own error; 2 for no host path; 3 when the directory is
// missing, 5 when the lock file cannot be made); *lock is left as it was then.
int LockSharedFile(const ResolvedPath& shared, File* lock);

}  // namespace kesl::host
