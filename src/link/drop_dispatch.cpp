/*
 * Maps a drop-file type to its reader or writer. GuessDropFileType derives such a type from a
 * path; ReadDropFile and WriteBackDropFile take theirs from kit.config.dropFileType and pass on
 * the kit's records. A failed read is handed back to the caller, while a failed write is reported
 * here, so CloseDoor can still close the line and end the door.
 */
#include "link/drop_dispatch.h"

#include "host/ascii.h"
#include "link/door_exit.h"
#include "link/drop_callinfo.h"
#include "link/drop_door32.h"
#include "link/drop_door_sys.h"
#include "link/drop_dorinfo.h"
#include "link/drop_pcboard.h"
#include "link/output.h"
#include "text/fields.h"

namespace kesl::link {
namespace {

// How a drop file's name tells its family: the name ends in `name`, or
// holds it anywhere. A later row that fits wins over an earlier one.
struct DropFileName {
  std::string_view name;
  bool anywhere;
  const char* type;
};
constexpr DropFileName kDropFileNames[] = {
    {"PCBOARD.SYS", false, "PCB14"},
    {"DOOR.SYS", false, "DOORSYS"},
    {"DOOR32.SYS", false, "DOOR32"},
    {"CALLINFO.BBS", false, "WILDCAT"},
    {"DORINFO", true, "RBBS"},
};

}  // namespace

std::string GuessDropFileType(std::string_view dropFilePath, const std::string& fallback) {
  const std::string path = host::UpperCaseAscii(dropFilePath);
  std::string type = fallback;
  // The loop does not stop at the first fit: "/dorinfo/door.sys" becomes DOORSYS, then RBBS by the
  // last row. Without a fit the fallback stays.
  for (const DropFileName& row : kDropFileNames) {
    bool fits = row.anywhere ? path.find(row.name) != std::string::npos : path.ends_with(row.name);
    if (fits) type = row.type;
  }
  return type;
}

DropFileResult ReadDropFile(DoorKit& kit) {
  const std::string& type = kit.config.dropFileType;
  // Only the first five characters are compared, so a longer type that starts with PCB12 takes
  // this reader too.
  if (type.compare(0, 5, "PCB12") == 0) return ReadPcb12Sys(kit.files, kit.config, &kit.caller, &kit.state);
  if (type == "PCB14" || type == "PCB145") return ReadPcb14Sys(kit.files, kit.config, &kit.caller, &kit.state);
  if (type == "DOORSYS") return ReadDoorSys(kit.files, kit.config, &kit.caller, &kit.state);
  if (type == "DOOR32") return ReadDoor32Sys(kit.files, kit.config, &kit.caller, &kit.state);
  if (type == "RBBS") return ReadDorInfo(kit.files, kit.config, &kit.caller, &kit.state);
  if (type == "WILDCAT") return ReadCallInfo(kit.files, kit.config, &kit.caller, &kit.state);
  // LOCAL has no reader and would end here, so it must be handled before the call.
  return DropFileError{"unknown drop file type " + type};
}

void WriteBackDropFile(DoorKit& kit) {
  const std::string& type = kit.config.dropFileType;
  const int minutesLeft = MinutesLeft(kit);
  // Stays empty for a type without a branch below, such as LOCAL or DOOR32: nothing is written and
  // nothing reported.
  DropFileResult error;
  if (type == "PCB14" || type == "PCB145") error = WritePcb14Sys(kit.files, kit.config, kit.caller, kit.state, minutesLeft);
  else if (type.compare(0, 5, "PCB12") == 0) error = WritePcb12Sys(kit.files, kit.config, kit.caller, kit.state, minutesLeft);
  else if (type == "DOORSYS") error = WriteDoorSys(kit.files, kit.config, kit.caller, kit.state, minutesLeft);
  else if (type == "WILDCAT") error = WriteCallInfo(kit.files, kit.config, kit.caller, kit.state, minutesLeft);
  else if (type == "RBBS") error = WriteDorInfo(kit.files, kit.config, kit.caller, kit.state, minutesLeft);
  if (error) {
    SetLocalColor(kit, 12, 0);
    LocalPrint(kit, error->message, 1);
    kit.startupMessages.push_back(error->message);
  }
}

}  // namespace kesl::link
