/*
 * Opens files and turns failed operations into host::RunTimeError, so that callers go on only
 * after success. DOS error numbers are translated by RunTimeErrorFromDos, and the text thrown with
 * them names the operation and the path. HeldByOther is different: it answers with a value and
 * logs a removed leftover through door_logs, which in turn opens its log with OpenOrFail.
 */
#include "door/door_files.h"

#include "door/door_logs.h"
#include "host/dos_error.h"
#include "host/held_file.h"
#include "host/run_time_error.h"
#include "link/file_helpers.h"

namespace kesl::door {

namespace {

constexpr int kBadFileMode = 54;

// What an open in a mode is for, as the sysop reads it.
const char* OpenPurpose(host::FileMode mode) {
  switch (mode) {
    case host::FileMode::kInput: return "for reading";
    case host::FileMode::kOutput: return "for writing";
    case host::FileMode::kAppend: return "for appending";
    case host::FileMode::kRandom: return "as a random file";
    case host::FileMode::kBinary: return "as a binary file";
  }
  return "";
}

}  // namespace

void OpenOrFail(Door& door, std::string_view path, std::string_view mode, host::File* file, int recLen) {
  std::optional<host::FileMode> fileMode = host::FileModeFromLetter(mode);
  // An unknown mode ends here with error 54, before any file is opened.
  if (!fileMode) throw host::RunTimeError(kBadFileMode, "opening " + std::string(path) + " in mode " + std::string(mode));
  const std::string operation = std::string("opening ") + std::string(path) + " " + OpenPurpose(*fileMode);
  // The result of link::OpenFile is used only as success or failure, so a failed input open is
  // thrown as file not found; the other modes keep their own DOS error.
  if (*fileMode == host::FileMode::kInput) {
    // The kit's open tells the caller about a missing input file.
    if (!link::OpenFile(door.kit, path, mode, recLen, file))
      throw host::RunTimeError(host::run_time::kFileNotFound, operation);
    return;
  }
  // A recLen of 0 or less selects the default record length.
  int error = door.kit.files.Open(path, *fileMode, file, recLen > 0 ? recLen : host::File::kDefaultRecordLength);
  if (error != 0) throw host::RunTimeError(host::RunTimeErrorFromDos(error), operation);
}

void FailAsMissing(Door& door, std::string_view path) {
  link::ReportMissingFile(door.kit);
  throw host::RunTimeError(host::run_time::kFileNotFound, std::string(path));
}

void ChangeDirOrFail(Door& door, const std::string& path) {
  if (int error = door.kit.files.ChangeDir(path)) FailWith(path, error, "changing to the directory");
}

void WriteOrFail(std::string_view path, int dosError) {
  if (dosError != 0) FailWith(path, dosError, "writing");
}

void FailWith(std::string_view path, int dosError, std::string_view operation) {
  throw host::RunTimeError(host::RunTimeErrorFromDos(dosError), std::string(operation) + " " + std::string(path));
}

bool HeldByOther(Door& door, const std::string& path) {
  host::LeftoverTest found = host::RemoveLeftover(door.kit.files, path);
  if (found == host::LeftoverTest::kRemoved) LogRemovedLeftover(door, path);
  return found == host::LeftoverTest::kHeld;
}

}  // namespace kesl::door
