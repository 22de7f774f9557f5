/*
 * Resolves the DOS directory to a host path, collects its regular files, assigns short names over
 * the whole sorted list and returns the real names whose short name fits the pattern.
 */
#include "host/matching_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/dos_wildcard.h"
#include "host/short_name.h"

namespace kesl::host {

std::vector<std::string> MatchingFiles(FileSystem& files, std::string_view directory, std::string_view pattern) {
  const ResolvedPath resolved = files.Resolve(directory.empty() ? "." : directory);
  std::vector<std::string> names;
  if (resolved.error || resolved.hostPath.empty()) return names;
  std::error_code error;
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(resolved.hostPath, error))
    // A link that leads off its drive is no file of the directory.
    if (entry.is_regular_file(error) && files.Resolve(entry.path().string()).error == 0)
      all.push_back(entry.path().filename().string());
  std::sort(all.begin(), all.end());
  // shortNames[i] belongs to all[i], so neither list may be reordered or filtered between here and
  // the loop.
  const std::vector<std::string> shortNames = AssignShortNames(all);
  for (size_t i = 0; i < all.size(); ++i)
    if (MatchDosPattern(pattern, shortNames[i])) names.push_back(all[i]);
  return names;
}

}  // namespace kesl::host
