/*
 * Turns a command name into the host path of an executable regular file, or "" when there is none.
 * FindProgram splits the name and searches the named directory, or the current one and then PATH,
 * through FindInDirectory; ownDirectory comes last, for names IsOwnProgram accepts. FindOnPath is
 * a separate search that takes the name as given and tries no suffixes.
 */
#include "host/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/command_line.h"

namespace kesl::host {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}


std::string FindInDirectory(const std::string& directory, const std::string& base) {
  bool hasExtension = base.find('.') != std::string::npos;
  for (const char* suffix : {"", ".EXE", ".COM", ".BAT"}) {
    // A base with a dot is tried only as it stands, so "A.B" is not tried as "A.B.EXE".
    if (hasExtension && *suffix) break;
    std::string entry = MatchDirectoryEntry(directory, base + suffix);
    if (!entry.empty() && IsExecutableFile(JoinPath(directory, entry))) return JoinPath(directory, entry);
  }
  return "";
}

}  // namespace

std::string ProgramBaseName(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  std::string base = UpperCaseAscii(cut == std::string_view::npos ? name : name.substr(cut + 1));
  for (const char* suffix : {".EXE", ".COM", ".BAT"}) {
    std::string s = suffix;
    // The strict size test keeps a bare ".EXE" from becoming an empty name. Only one suffix goes:
    // "A.COM.EXE" gives "A.COM".
    if (base.size() > s.size() && base.compare(base.size() - s.size(), s.size(), s) == 0) {
      base.resize(base.size() - s.size());
      break;
    }
  }
  return base;
}

bool IsOwnProgram(std::string_view name) {
  std::string base = ProgramBaseName(name);
  for (const char* own : {"KESL", "KESL_FRS", "RAVENTOL", "DUVANTEK", "KESL_CD"})
    if (base == own) return true;
  return false;
}

std::string FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= admits an empty last entry: for "/bin:" start reaches 5, the size, and the entry is
  // searched as ".".
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (dir.empty()) dir = ".";
    std::string candidate = JoinPath(dir, std::string(name));
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

std::string RunningProgramDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  // readlink adds no terminating NUL, so the length it returns bounds the string.
  std::string self(buffer, static_cast<size_t>(n));
  return self.substr(0, self.find_last_of('/'));
}

std::string FindProgram(std::string_view name, const PathResolver& resolver, const std::string& ownDirectory) {
  if (name.empty()) return "";
  size_t cut = name.find_last_of("\\/");
  bool hasDrive = name.size() >= 2 && name[1] == ':';
  std::string found;
  std::string base;
  if (cut != std::string_view::npos || hasDrive) {
    // The separator or colon stays with the directory: "C:\X\RUN" splits into "C:\X\" and "RUN",
    // "C:RUN" into "C:" and "RUN".
    size_t split = cut != std::string_view::npos ? cut + 1 : 2;
    base = std::string(name.substr(split));
    std::string dirPart(name.substr(0, split));
    ResolvedPath dir = resolver.Resolve(dirPart);
    if (dir.error == 0 && dir.exists) found = FindInDirectory(dir.hostPath, base);
  } else {
    base = std::string(name);
    found = FindInDirectory(CurrentDirectory(), base);
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (found.empty() && start < dirs.size()) {
      size_t colon = dirs.find(':', start);
      std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!dir.empty()) found = FindInDirectory(dir, base);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  if (found.empty() && IsOwnProgram(base) && !ownDirectory.empty()) found = FindInDirectory(ownDirectory, base);
  return found;
}

}  // namespace kesl::host
