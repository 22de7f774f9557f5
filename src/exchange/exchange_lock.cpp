#include "exchange/exchange_lock.h"

#include "host/ascii.h"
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
  return LockDirOf(sharedHostPath) + "/" + host::UpperCaseAscii(sharedHostPath.substr(nameStart)) + ".LCK";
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
  if ((error_ = host::MakeHostDirectory(LockDirOf(resolved.hostPath)))) return;
  host::File file;
  if ((error_ = file.Open(LockPathOf(resolved.hostPath), host::FileMode::kBinary))) return;
  if ((error_ = file.Lock())) return;
  file_ = std::move(file);
}

}  // namespace kesl::exchange
