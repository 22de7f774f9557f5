#include "door/door_files.h"

#include "host/dos_error.h"
#include "host/run_time_error.h"
#include "link/file_helpers.h"

namespace kesl::door {

namespace {
constexpr int kBadFileMode = 54;
}

void OpenOrFail(Door& door, std::string_view path, std::string_view mode, host::File* file, int recLen) {
  std::optional<host::FileMode> fileMode = host::FileModeFromLetter(mode);
  if (!fileMode) throw host::RunTimeError(kBadFileMode, std::string(path));
  if (*fileMode == host::FileMode::kInput) {
    // The kit's open tells the caller about a missing input file.
    if (!link::OpenFile(door.kit, path, mode, 1, recLen, file))
      throw host::RunTimeError(host::run_time::kFileNotFound, std::string(path));
    return;
  }
  int error = door.kit.files.Open(path, *fileMode, file, recLen > 0 ? recLen : host::File::kDefaultRecordLength);
  if (error != 0) FailWith(path, error);
}

void FailAsMissing(Door& door, std::string_view path) {
  link::ReportMissingFile(door.kit);
  throw host::RunTimeError(host::run_time::kFileNotFound, std::string(path));
}

void ChangeDirOrFail(Door& door, const std::string& path) {
  if (int error = door.kit.files.ChangeDir(path)) FailWith(path, error);
}

void WriteOrFail(std::string_view path, int dosError) {
  if (dosError != 0) FailWith(path, dosError);
}

void FailWith(std::string_view path, int dosError) {
  throw host::RunTimeError(host::RunTimeErrorFromDos(dosError), std::string(path));
}

}  // namespace kesl::door
