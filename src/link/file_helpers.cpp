#include "link/file_helpers.h"

#include "link/output.h"

namespace kesl::link {

bool FileExists(DoorKit& kit, std::string_view path) { return kit.files.Exists(path); }

bool OpenFile(DoorKit& kit, std::string_view path, std::string_view mode, int recLen, host::File* file) {
  std::optional<host::FileMode> fileMode = host::FileModeFromLetter(mode);
  if (!fileMode) return false;
  if (kit.files.Open(path, *fileMode, file, recLen > 0 ? recLen : host::File::kDefaultRecordLength) == 0) return true;
  // An input file that cannot be opened is one that does not exist (FileExists's test).
  if (*fileMode == host::FileMode::kInput) ReportMissingFile(kit);
  return false;
}

void ReportMissingFile(DoorKit& kit) { PrintLine(kit, "File not found - Please report to sysop!", 1, 1, 12); }

bool CopyFile(DoorKit& kit, std::string_view source, std::string_view target) {
  return kit.files.Copy(source, target) == 0;
}

}  // namespace kesl::link
