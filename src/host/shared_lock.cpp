/*
 * Derives the lock directory and lock file from the shared file's host path, makes the directory
 * if needed, then opens and locks the file. The work is done on a local File that moves into *lock
 * only once the lock is held, so an early return leaves the caller's object alone.
 */
#include "host/shared_lock.h"

#include "host/ascii.h"
#include "host/dos_error.h"

namespace kesl::host {

namespace {

constexpr char kLockDirName[] = "LOCKS";

}  // namespace

std::string SharedLockDirOf(const std::string& sharedHostPath) {
  const size_t slash = sharedHostPath.find_last_of('/');
  // Without a slash the prefix is empty and the result is the relative LOCKS; otherwise the slash
  // is kept, so /w/A.DAT gives /w/LOCKS.
  return sharedHostPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + kLockDirName;
}

std::string SharedLockPathOf(const std::string& sharedHostPath) {
  const size_t slash = sharedHostPath.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return SharedLockDirOf(sharedHostPath) + "/" + UpperCaseAscii(sharedHostPath.substr(nameStart)) + ".LCK";
}

int LockSharedFile(const ResolvedPath& shared, File* lock) {
  if (shared.error) return shared.error;
  if (shared.hostPath.empty()) return dos_error::kFileNotFound;
  // The lock directory is made by whoever needs it first; it stays.
  if (int error = MakeHostDirectory(SharedLockDirOf(shared.hostPath))) return error;
  File file;
  if (int error = file.Open(SharedLockPathOf(shared.hostPath), FileMode::kBinary)) return error;
  if (int error = file.Lock()) return error;
  *lock = std::move(file);
  return 0;
}

}  // namespace kesl::host
