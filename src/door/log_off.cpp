#include "door/log_off.h"

#include <string>

#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/node_directory.h"
#include "door/request_exchange.h"
#include "door/sysop_mail.h"
#include "link/door_exit.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

std::string ErrorText(const host::RunTimeError& failure) { return "Error: " + text::NumberText(failure.number); }

// The error with what failed, the operation and the file, for the sysop:
// "Error:  53 (opening GAMES.IDX for reading)".
std::string SysopErrorText(const host::RunTimeError& failure) {
  return ErrorText(failure) + (failure.detail.empty() ? "" : " (" + failure.detail + ")");
}

// What the sysop learns of a failure beyond its number: the file it concerned.
void KeepForSysop(Door& door, const host::RunTimeError& failure) {
  door.kit.startupMessages.push_back(SysopErrorText(failure));
}

void EnterWorkDirectoryIfKnown(Door& door) {
  if (door.settingsRead) EnterWorkDirectory(door);
}

// After a fatal error the sysop's screen keeps what failed above the goodbye.
void ShowErrorToSysop(Door& door) {
  if (door.call.errorDetail.empty()) return;
  link::SetLocalColor(door.kit, 12, 0);
  link::LocalPrint(door.kit, door.call.errorDetail, 1);
}

}  // namespace

void LogOff(Door& door) {
  try {
    link::ClearScreen(door.kit);
    ShowErrorToSysop(door);
    EnterWorkDirectoryIfKnown(door);
    WriteActivityLog(door, "- " + LogStamp(door) + " KESL v1.2b, " + door.call.errorText +
                               " Log-Off: " + door.kit.caller.userName);
    if (door.call.graphicsForced) door.kit.state.ansiLevel = 0;
    // A request pass left through the menu instead of "More Requests ? "
    // still hands its requests to the server.
    if (door.call.requestMade) {
      AppendUserRequest(door);
      door.call.requestMade = false;
    }
    // Without KESL.CFG there is no work directory to post from.
    if (door.settingsRead) SendSysopRequestMail(door);
  } catch (const host::RunTimeError& failure) {
    // The call ends in order all the same: the drop file still goes back to the board.
    if (door.call.graphicsForced) door.kit.state.ansiLevel = 0;
    KeepForSysop(door, failure);
    try {
      LogDoorError(door, "System " + SysopErrorText(failure));
    } catch (const host::RunTimeError&) {
      // The log cannot be written either (a full disk): the sysop's screen has it.
    }
  }
  link::CloseDoor(door.kit);
}

void FatalErrorExit(Door& door, const host::RunTimeError& failure) {
  KeepForSysop(door, failure);
  door.call.errorText = ErrorText(failure);
  door.call.errorDetail = SysopErrorText(failure);
  // Each step on its own: a failing log must not keep the caller from the message.
  try {
    link::ClearScreen(door.kit);
    EnterWorkDirectoryIfKnown(door);
  } catch (const host::RunTimeError& again) {
    KeepForSysop(door, again);
  }
  try {
    LogDoorError(door, "System " + SysopErrorText(failure));
  } catch (const host::RunTimeError& again) {
    KeepForSysop(door, again);
  }
  // The sysop's screen, below the caller's message, names what failed (the
  // cursor the caller's side knows stays where it was).
  host::ScreenModel& screen = door.kit.console.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  link::LocalLocate(door.kit, 22, 2);
  link::SetLocalColor(door.kit, 12, 0);
  link::LocalPrint(door.kit, text::Cut(door.call.errorDetail, 78), 0);
  link::LocalLocate(door.kit, row, col);
  ShowTimedMessage(door, "KESL v1.2b: System " + door.call.errorText + " - Report to your SysOp.", 5, 21, 2);
  LogOff(door);
}

}  // namespace kesl::door
