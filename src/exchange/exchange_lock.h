// The lock that makes the writers of one shared exchange file exclude each
// other, door nodes and server alike: the file system's lock of the shared
// file (FileSystem::LockShared, an flock on its own lock file in LOCKS, see
// host/shared_lock.h), held while this object lives.
//
// flock belongs to the open file description: two locks on the same shared
// file block each other even inside one process, so a holder must not take
// the same lock again, and one that holds two must take them in one order.
// The descriptor is closed on exec, so a child never keeps a lock alive.
#pragma once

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

 private:
  host::File file_;  // the open lock file, holding the lock
  int error_ = 0;
};

}  // namespace kesl::exchange
