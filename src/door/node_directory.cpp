/*
 * Prepares the directories of a call and its caller code. PrepareNodeDirectory checks the drop
 * file, takes the node number from it into the kit's state, enters or makes the node directory and
 * deletes what an earlier call left there. It needs the settings read first, since paths are built
 * as workDir followed by call.nodeDir, which brings its own backslash.
 */
#include "door/node_directory.h"

#include <string>

#include "door/door_files.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "exchange/caller_code.h"
#include "host/ascii.h"
#include "host/dos_error.h"
#include "host/run_time_error.h"
#include "link/door_exit.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr int kNodeLine = 4;         // of DOOR.SYS
constexpr int kDoor32NodeLine = 11;  // of DOOR32.SYS

// The size test comes first: with s shorter than end, the unsigned subtraction would wrap around.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The node number: line 4 of DOOR.SYS, or line `nodeLine` of another drop file.
int16_t NodeOfDoorSys(Door& door, const std::string& path, int nodeLine = kNodeLine) {
  host::File file;
  OpenOrFail(door, path, "I", &file);
  std::string line;
  for (int i = 1; i <= nodeLine; ++i)
    if (!text::ReadLine(file, &line)) throw host::RunTimeError(host::run_time::kInputPastEnd, "reading past the end of " + path);
  file.Close();
  return text::ToInt16(text::NumericValue(text::TrimBoth(line)));
}

void DeleteIfThere(Door& door, const std::string& path) {
  if (door.kit.files.Exists(path)) door.kit.files.Delete(path);
}

}  // namespace

void EnterWorkDirectory(Door& door) {
  ChangeDirOrFail(door, door.settings.workDir);
}

void PrepareNodeDirectory(Door& door) {
  EnterWorkDirectory(door);
  link::DoorKit& kit = door.kit;
  const std::string& dropFile = kit.config.dropFilePath;
  if (host::UpperCaseAscii(text::Cut(kit.config.dropFileType, 3)) != "DOO") {
    LogDoorError(door, "Only DOOR.SYS Support.");
    ShowTimedMessage(door, "KESL System Error: Only @X0FDOOR.SYS@X02 Support.", 5, 21, 3);
    // CloseDoor unwinds out of this function, so a refused drop file never reaches the steps
    // below.
    link::CloseDoor(kit);
  }
  if (!kit.files.Exists(dropFile)) {
    LogDoorError(door, dropFile + " Not Exist.");
    ShowTimedMessage(door, "BBS System Error: @X0F" + dropFile + "@X02 Not Exist...    ", 5, 21, 3);
    link::CloseDoor(kit);
  }
  const bool door32 = kit.config.dropFileType == "DOOR32";
  if (EndsWith(host::UpperCaseAscii(dropFile), "DOOR.SYS") || door32) {
    kit.state.nodeNumber = NodeOfDoorSys(door, dropFile, door32 ? kDoor32NodeLine : kNodeLine);
    // The 0 is a fixed part of the name, not padding: node 3 gives \NODE03 and node 12 gives
    // \NODE012.
    door.call.nodeDir = "\\NODE0" + std::to_string(kit.state.nodeNumber);
    std::string nodePath = door.settings.workDir + door.call.nodeDir;
    int error = kit.files.ChangeDir(nodePath);
    // Only a missing directory is made and entered again; another error goes straight to
    // WriteOrFail below, which judges the last attempt.
    if (error == host::dos_error::kPathNotFound || error == host::dos_error::kFileNotFound) {
      WriteOrFail(nodePath, kit.files.MakeDir(nodePath));
      error = kit.files.ChangeDir(nodePath);
    }
    WriteOrFail(nodePath, error);
    EnterWorkDirectory(door);
  }
  std::string nodePath = door.settings.workDir + door.call.nodeDir;
  // Old tags would otherwise count in this call, since AddTag numbers on from the stored count.
  if (kit.files.Exists(nodePath + "\\TAGED.LST")) {
    kit.files.Delete(nodePath + "\\TAGED.LST");
    DeleteIfThere(door, nodePath + "\\TAGED.NUM");
  }
  DeleteIfThere(door, nodePath + "\\VZIP.DAT");
  EnterWorkDirectory(door);
}

void ComputeCallerCode(Door& door) { door.call.callerCode = exchange::CallerCode(door.kit.caller.userName); }

}  // namespace kesl::door
