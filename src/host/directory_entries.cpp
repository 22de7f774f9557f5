/*
 * Builds a directory's entries by joining three lists from one index, the names, their long names
 * and their 8.3 aliases, then adding what Stat reports for each name that is kept.
 */
#include "host/directory_entries.h"

#include <algorithm>

#include "host/off_drive_entries.h"
#include "host/short_name.h"

namespace kesl::host {

std::vector<ListedEntry> DirectoryEntries(const PathResolver& resolver, const std::string& hostDirectory) {
  DriveBackend& backend = resolver.BackendOf(hostDirectory);
  const std::vector<std::string> names = backend.Names(hostDirectory);
  const std::vector<std::string> longNames = backend.LongNames(hostDirectory);
  // Made from the unfiltered list, so hidden and off-drive names take part too and index i means
  // the same file in both.
  const std::vector<std::string> shortNames = AssignShortNames(names);
  const OffDriveEntries offDrive(resolver, hostDirectory);
  std::vector<ListedEntry> entries;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i][0] == '.') continue;
    if (offDrive.Leaves(names[i])) continue;  // a link off the drive is no entry of it
    std::optional<DriveEntry> found = backend.Stat(JoinPath(hostDirectory, names[i]));
    if (!found) continue;
    ListedEntry entry;
    entry.name = names[i];
    entry.shortName = shortNames[i];
    // The bounds check allows a backend to return fewer long names than names.
    entry.longName = i < longNames.size() ? longNames[i] : "";
    // Without a long name from the backend, a name that is no 8.3 name serves as its own.
    if (entry.longName.empty() && !FitsEightThree(names[i])) entry.longName = names[i];
    entry.directory = found->directory;
    entry.size = found->directory ? 0 : found->size;
    entry.modified = found->modified;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return a.shortName < b.shortName; });
  return entries;
}

}  // namespace kesl::host
