/*
 * Translates failures in two steps, errno to DOS number to run-time number, so callers can stop at
 * either. Each step merges causes: EACCES and EEXIST stay apart as DOS numbers but both end as the
 * path/file access error.
 */
#include "host/dos_error.h"

#include <cerrno>

#include "host/run_time_error.h"

namespace kesl::host {

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return dos_error::kNone;
    case ENOENT: return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY: return dos_error::kAccessDenied;
    case EMFILE:
    case ENFILE: return dos_error::kTooManyOpenFiles;
    case EBADF: return dos_error::kInvalidHandle;
    case ENOMEM: return dos_error::kInsufficientMemory;
    case ENODEV:
    case ENXIO: return dos_error::kInvalidDrive;
    case EXDEV: return dos_error::kNotSameDevice;
    case EROFS: return dos_error::kWriteProtect;
    case EBUSY:
    case ETXTBSY: return dos_error::kSharingViolation;
    // On Linux this is the same value as EAGAIN, so a separate case for that name would not
    // compile.
    case EWOULDBLOCK: return dos_error::kLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos_error::kDiskFull;
    case EEXIST: return dos_error::kFileExists;
    case EINVAL: return dos_error::kInvalidFunction;
    // Unlisted values such as EIO land here, and RunTimeErrorFromDos then turns them into
    // kDeviceIoError.
    default: return dos_error::kGeneralFailure;
  }
}

// Meant for failures only: kNone has no case and would come out as kDeviceIoError, so success must
// be ruled out before the call.
int RunTimeErrorFromDos(int dosError) {
  switch (dosError) {
    case dos_error::kFileNotFound: return run_time::kFileNotFound;
    case dos_error::kPathNotFound:
    case dos_error::kInvalidDrive: return run_time::kPathNotFound;
    case dos_error::kAccessDenied:
    case dos_error::kFileExists: return run_time::kPathFileAccessError;
    case dos_error::kWriteProtect:
    case dos_error::kSharingViolation:
    case dos_error::kLockViolation: return run_time::kPermissionDenied;
    case dos_error::kDiskFull: return run_time::kDiskFull;
    case dos_error::kTooManyOpenFiles: return 67;  // too many files
    default: return run_time::kDeviceIoError;
  }
}

}  // namespace kesl::host
