#include "door/log_off.h"

#include <string>

#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/node_directory.h"
#include "door/request_exchange.h"
#include "door/sysop_mail.h"
#include "link/door_exit.h"
#include "link/output.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

std::string ErrorText(const host::RunTimeError& failure) { return "Error: " + text::NumberText(failure.number); }

// What the sysop learns of a failure beyond its number: the file it concerned.
void KeepForSysop(Door& door, const host::RunTimeError& failure) {
  door.kit.startupMessages.push_back(ErrorText(failure) + (failure.detail.empty() ? "" : " (" + failure.detail + ")"));
}

void EnterWorkDirectoryIfKnown(Door& door) {
  if (door.settingsRead) EnterWorkDirectory(door);
}

}  // namespace

void LogOff(Door& door) {
  try {
    link::ClearScreen(door.kit);
    EnterWorkDirectoryIfKnown(door);
    WriteActivityLog(door, "- " + LogStamp(door) + " KESL v1.2b, " + door.call.errorText +
                               " Log-Off: " + door.kit.caller.userName);
    if (door.call.graphicsForced == 1) door.kit.state.ansiLevel = 0;
    // A request pass left through the menu instead of "More Requests ? "
    // still hands its requests to the server.
    if (door.call.requestMade == 1) {
      AppendUserRequest(door);
      door.call.requestMade = 0;
    }
    SendSysopRequestMail(door);
  } catch (const host::RunTimeError& failure) {
    // The call ends in order all the same: the drop file still goes back to the board.
    if (door.call.graphicsForced == 1) door.kit.state.ansiLevel = 0;
    KeepForSysop(door, failure);
    try {
      WriteErrorLog(door, "! " + LogStamp(door) + " KESL v1.2b: System " + ErrorText(failure));
    } catch (const host::RunTimeError&) {
      // The log cannot be written either (a full disk): the sysop's screen has it.
    }
  }
  link::CloseDoor(door.kit);
}

void FatalErrorExit(Door& door, const host::RunTimeError& failure) {
  KeepForSysop(door, failure);
  door.call.errorText = ErrorText(failure);
  // Each step on its own: a failing log must not keep the caller from the message.
  try {
    link::ClearScreen(door.kit);
    EnterWorkDirectoryIfKnown(door);
  } catch (const host::RunTimeError& again) {
    KeepForSysop(door, again);
  }
  try {
    WriteErrorLog(door, "! " + LogStamp(door) + " KESL v1.2b: System " + door.call.errorText);
  } catch (const host::RunTimeError& again) {
    KeepForSysop(door, again);
  }
  ShowTimedMessage(door, "KESL v1.2b: System " + door.call.errorText + " - Report to your SysOp.", 5, 21, 2);
  LogOff(door);
}

}  // namespace kesl::door
