#include "door/run_door.h"

#include "door/cd_check.h"
#include "door/cd_select.h"
#include "door/door_logs.h"
#include "door/door_settings.h"
#include "door/last_callers.h"
#include "door/log_off.h"
#include "door/main_menu.h"
#include "door/node_directory.h"
#include "host/run_time_error.h"
#include "link/kit_parts.h"
#include "link/output.h"
#include "link/startup.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

// However the call ends: the board gets back the graphics it gave, and an
// end by a signal is logged.
void BeforeWriteBack(Door& door) {
  link::DoorKit& kit = door.kit;
  if (door.call.graphicsForced) kit.state.ansiLevel = 0;
  try {
    FinishLastCallersUpdate(door);  // a call ended before the door first waited
  } catch (const host::RunTimeError&) {
    try {
      LogDoorError(door, "LAST10C.LOG Error.");
    } catch (const host::RunTimeError&) {
      // the log cannot be written either: the drop file still goes back
    }
  }
  if (kit.endSignal.empty() || !door.settingsRead) return;
  try {
    LogDoorError(door, "Call Ended by " + kit.endSignal + ".");
  } catch (const host::RunTimeError&) {
    // The log cannot be written (a full disk): the drop file still goes back.
  }
}

}  // namespace

void RunDoor(Door& door, std::string_view commandTail, const std::function<void()>& attachTerminal) {
  link::DoorKit& kit = door.kit;
  link::DoorStartup(kit, commandTail, attachTerminal);
  link::ConnectKitParts(kit);
  kit.hooks.logError = [&door](std::string_view text) {
    try {
      LogDoorError(door, text);
    } catch (const host::RunTimeError&) {
      // a log that cannot be written does not stop the exit it reports
    }
  };
  kit.state.nodeNumber = 0;
  kit.state.noDisplayAbort = true;
  kit.state.programName = "KESL-Rom Door";
  kit.state.programVersion = "v1.2b";
  if (kit.state.ansiLevel == 0) {
    kit.state.ansiLevel = 1;
    door.call.graphicsForced = true;
  }
  kit.hooks.beforeWriteBack = [&door] { BeforeWriteBack(door); };
  door.call.errorText.clear();
  door.call.requestMade = false;
  door.call.requestMode = false;
  try {
    link::ClearScreen(kit);
    ReadDoorSettings(door);
    PrepareNodeDirectory(door);
    ComputeCallerCode(door);
    CheckCds(door);
    WriteActivityLog(door, "+ " + LogStamp(door) + " KESL v1.2b, Log-In: " + kit.caller.userName +
                               " Speed: " + text::NumberText(kit.state.connectRate));
    StartLastCallersUpdate(door);
    SelectCd(door);  // the list's sync goes on while the CD list is sent
    MainMenu(door);
  } catch (const host::RunTimeError& failure) {
    FatalErrorExit(door, failure);
  }
}

}  // namespace kesl::door
