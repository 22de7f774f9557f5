// The entries of one directory of a drive as DIR shows them, with what a
// program walking a disc needs of each: the name in host paths, the 8.3
// name, the long name it also answers to, kind, size and time. Works alike
// on directories and disc images (see drive_backend.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "host/dos_path.h"

namespace kesl::host {

struct ListedEntry {
  std::string name;       // the name in host paths
  std::string shortName;  // the upper-case 8.3 name DIR shows
  std::string longName;   // the long name (a Linux name that is no 8.3 name, or an image's
                          // Rock Ridge or Joliet name), "" when there is none
  bool directory = false;
  uint64_t size = 0;
  std::time_t modified = 0;
};

// The entries of a host directory, sorted by 8.3 name; names DIR hides
// (a Linux name beginning with ".") and symbolic links leading off the
// drive are left out. None when it is no
// directory.
std::vector<ListedEntry> DirectoryEntries(const PathResolver& resolver, const std::string& hostDirectory);

}  // namespace kesl::host
