#include "exchange/exchange_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/dos_error.h"
#include "text/fields.h"

namespace kesl::exchange {

std::string ExchangeLock::LockDirOf(const std::string& sharedHostPath) {
  const size_t slash = sharedHostPath.find_last_of('/');
  return sharedHostPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + kLockDirName;
}

std::string ExchangeLock::LockPathOf(const std::string& sharedHostPath) {
  const size_t slash = sharedHostPath.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return LockDirOf(sharedHostPath) + "/" + text::UpperAscii(sharedHostPath.substr(nameStart)) + ".LCK";
}

ExchangeLock::ExchangeLock(host::FileSystem& files, std::string_view sharedFile) {
  host::ResolvedPath resolved = files.Resolve(sharedFile);
  if (resolved.error) {
    error_ = resolved.error;
    return;
  }
  if (resolved.hostPath.empty()) {
    error_ = host::dos_error::kFileNotFound;
    return;
  }
  // The lock directory is made by whoever needs it first; it stays.
  if (mkdir(LockDirOf(resolved.hostPath).c_str(), 0777) != 0 && errno != EEXIST) {
    error_ = host::DosErrorFromErrno(errno);
    return;
  }
  const std::string lockPath = LockPathOf(resolved.hostPath);
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = host::DosErrorFromErrno(errno);
    return;
  }
  int result;
  do {
    result = flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    error_ = host::DosErrorFromErrno(errno);
    close(fd);
    return;
  }
  fd_ = fd;
}

ExchangeLock::~ExchangeLock() {
  if (fd_ >= 0) close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace kesl::exchange
