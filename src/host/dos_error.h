// DOS error numbers, mapped from errno in one place, and the classic
// run-time error number that a failed file operation raises.
#pragma once

namespace kesl::host {

namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kWriteProtect = 19;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskFull = 39;
inline constexpr int kFileExists = 80;
}  // namespace dos_error

// The DOS error number for an errno value (0 for 0).
int DosErrorFromErrno(int err);

// The classic run-time error number for a DOS error number
// (2 -> 53 file not found, 3 -> 76 path not found, 5 -> 75 path/file access error, ...).
int RunTimeErrorFromDos(int dosError);

}  // namespace kesl::host
