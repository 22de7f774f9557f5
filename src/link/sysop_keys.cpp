/*
 * Turns an extended key into a changed status flag and a redraw, a shell for the sysop, or the end
 * of the door. The shell's steps depend on their order: the caller's notice goes out before the
 * line is held, and the screen is saved before the shell can write over it. The deadline comes in
 * by reference, so that time spent in the shell is not charged as keyboard silence.
 */
#include "link/sysop_keys.h"

#include <cmath>

#include "host/console_shell.h"
#include "host/local_keyboard.h"
#include "link/door_exit.h"
#include "link/output.h"

namespace kesl::link {

namespace {

using host::ExtendedKey;
namespace scan = host::scan;

// The hook may be unset; the flag has then changed all the same and nothing is drawn.
void Redraw(DoorKit& kit) {
  if (kit.hooks.drawStatusLine) kit.hooks.drawStatusLine();
}

}  // namespace

void SaveScreen(DoorKit& kit) {
  host::File file;
  if (kit.files.Open(kScreenSaveFile, host::FileMode::kOutput, &file) != 0) return;
  file.Write(kit.console.screen().Save());
  file.Close();
}

void RestoreScreen(DoorKit& kit) {
  host::File file;
  if (kit.files.Open(kScreenSaveFile, host::FileMode::kBinary, &file) != 0) return;
  std::string bytes(host::ScreenModel::kSaveBytes, '\0');
  // Cut to the bytes really read, so a short file does not pass its zero filling to Restore.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  file.Close();
  kit.console.screen().Restore(bytes);
  kit.files.Delete(kScreenSaveFile);
  kit.console.Refresh();
}

void SysopShell(DoorKit& kit, double& deadline) {
  NewLines(kit, 2);
  PrintLine(kit, "Sysop has exited to DOS, please wait...", 0, 1, 11);
  WaitOutputDrained(kit);
  SaveScreen(kit);
  // Noted once, so that Hold and Resume are either both called or both left out.
  const bool remote = kit.remote();
  if (remote) kit.line->Hold();
  host::RunShellOnConsole(kit.console);
  if (remote) kit.line->Resume();
  RestoreScreen(kit);
  NewLines(kit, 2);
  PrintLine(kit, "Thank you for waiting!", 0, 1, 11);
  deadline = std::floor(kit.clock.SecondsSinceMidnight()) + kit.state.keyTimeout;
}

void HandleSysopKey(DoorKit& kit, const std::string& key, double& deadline) {
  CallState& state = kit.state;
  // The function keys have consecutive scan codes, so F8 is F1 plus 7.
  if (key == ExtendedKey(scan::kF1 + 7)) {  // F8
    NewLines(kit, 3);
    PrintLine(kit, "Sysop requested you return to " + kit.config.boardName + "...", 1, 1, 12);
    CloseDoor(kit);
  } else if (key == ExtendedKey(scan::kF1 + 2)) {  // F3
    state.printerFlag = !state.printerFlag;
    Redraw(kit);
  } else if (key == ExtendedKey(scan::kF1 + 3)) {  // F4
    state.pageBellFlag = !state.pageBellFlag;
    Redraw(kit);
  } else if (key == ExtendedKey(scan::kF1 + 4)) {  // F5
    SysopShell(kit, deadline);
  } else if (key == ExtendedKey(scan::kF1 + 6)) {  // F7
    state.callerAlarmFlag = !state.callerAlarmFlag;
    Redraw(kit);
  } else if (key == ExtendedKey(scan::kAltX)) {
    state.exitToDosFlag = !state.exitToDosFlag;
    // X and N exclude each other: setting either clears the other.
    state.sysopNextFlag = false;
    Redraw(kit);
  } else if (key == ExtendedKey(scan::kAltN)) {
    state.sysopNextFlag = !state.sysopNextFlag;
    state.exitToDosFlag = false;
    Redraw(kit);
  }
}

}  // namespace kesl::link
