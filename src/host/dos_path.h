// DOS paths on Linux. A DOS path ("E:\GAMES\ARCADE.ZIP", "\NODE01",
// "KESL.CFG") resolves to a host path: the drive through the host map, "\"
// (or "/") as separator, the current directory for relative names, a path
// beginning with "/" as the Linux path it is. Every component is matched
// against the existing entries: exactly, then ignoring case, then as the 8.3
// alias that DIR shows, then cut to 8.3 as DOS cuts names. A name that
// matches nothing is kept as written (a new file gets the name as written),
// so replacing a file keeps the existing file's name. A symbolic link on a
// drive that leads outside the drive's directory is a missing file (or a
// missing directory on the way): nothing is read or written through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host_map.h"

namespace kesl::host {

struct ResolvedPath {
  std::string hostPath;   // the host path ("" when the drive is unmapped)
  int error = 0;          // 0, or the DOS error: 3 when a directory on the way is missing,
                          // 2 for a link leading off the drive
  bool exists = false;    // the whole path names an existing entry
  char drive = 0;         // the mapped drive the path lies on, 0 outside every drive
  bool readOnly = false;  // the path lies on a CD drive
};

class PathResolver {
 public:
  explicit PathResolver(const HostMap& map) : map_(map) {}

  ResolvedPath Resolve(std::string_view dosPath) const;

  // The DOS form of an absolute host path, for display: drive letter, ":\",
  // the 8.3 names of the components. Outside every drive the letter is C.
  std::string DosPathOf(const std::string& hostPath) const;

  // The drive of the current directory ('C' outside every mapped drive).
  char CurrentDrive() const;

  // True when an absolute host path lies on a mapped drive but really
  // leads outside the drive's directory, through a symbolic link on the
  // way or at its end. Resolve gives such a path as missing.
  bool LeavesDrive(const std::string& hostPath) const;

  const HostMap& map() const { return map_; }

 private:
  const HostMap& map_;
};

// The name of the entry of a host directory that a DOS name component
// stands for, or "" when none does. See the file comment for the order.
std::string MatchDirectoryEntry(const std::string& hostDirectory, std::string_view component);

// The names in a host directory, without "." and "..", sorted by byte value.
std::vector<std::string> ListDirectoryNames(const std::string& hostDirectory);

// Splits a DOS or Linux path at "\" and "/" into its non-empty components.
std::vector<std::string> SplitPathComponents(std::string_view path);

// dir + "/" + name (no doubled "/").
std::string JoinPath(const std::string& dir, const std::string& name);
// The process's current directory ("/" when it cannot be read).
std::string CurrentDirectory();
// True for an existing directory (symbolic links followed).
bool IsDirectory(const std::string& hostPath);

// ASCII case-insensitive equality, as DOS compares names.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kesl::host
