// The lock that makes the writers of one shared exchange file exclude each
// other, door nodes and server alike: an exclusive flock on the file's own
// lock file, named after the shared file with ".LCK" added, upper-case, in
// the subdirectory LOCKS of the shared file's directory
// (USEROFRL.DAT -> LOCKS/USEROFRL.DAT.LCK), so the work directory itself
// holds only the system's files. The lock is not on the shared file itself
// because a rewrite renames a new file over it. The lock file is made when
// missing and never deleted (deleting it would let two holders lock two
// different files).
//
// flock belongs to the open file description: two locks on the same shared
// file block each other even inside one process, so a holder must not take
// the same lock again, and one that holds two must take them in one order.
// The descriptor is closed on exec, so a child never keeps a lock alive.
#pragma once

#include <string>
#include <string_view>

#include "host/file.h"
#include "host/file_system.h"

namespace kesl::exchange {

class ExchangeLock {
 public:
  // Waits (blocked in flock, no polling) until this object holds the lock
  // of `sharedFile`, a DOS name as the FileSystem takes it.
  ExchangeLock(host::FileSystem& files, std::string_view sharedFile);
  ~ExchangeLock() = default;  // closing the lock file releases the lock
  ExchangeLock(const ExchangeLock&) = delete;
  ExchangeLock& operator=(const ExchangeLock&) = delete;

  // 0 when the lock is held, else the DOS error that kept it from being
  // taken (3 when the directory is missing, 5 when the lock file cannot be
  // made).
  int error() const { return error_; }
  bool held() const { return file_.is_open(); }

  static constexpr char kLockDirName[] = "LOCKS";
  // The host paths of the lock directory and the lock file of a shared file's host path.
  static std::string LockDirOf(const std::string& sharedHostPath);
  static std::string LockPathOf(const std::string& sharedHostPath);

 private:
  host::File file_;  // the open lock file, holding the lock
  int error_ = 0;
};

}  // namespace kesl::exchange
