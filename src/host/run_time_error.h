// A run-time error that no step handles itself. It unwinds to the program's
// top level, which reports the classic error number (53 file not found,
// 62 input past end of file, ...) and ends the program in order.
#pragma once

#include <string>
#include <utility>

namespace kesl::host {

// Classic run-time error numbers.
namespace run_time {
inline constexpr int kOverflow = 6;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace run_time

struct RunTimeError {
  int number = 0;      // classic error number
  std::string detail;  // what failed, for the error log and the sysop
  RunTimeError(int n, std::string d) : number(n), detail(std::move(d)) {}
};

}  // namespace kesl::host
