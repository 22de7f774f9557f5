// The sysop's keys at the local keyboard while the door waits for input:
// status flags for the board (F3 printer, F4 page bell, F7 caller alarm,
// Alt-X exit to DOS, Alt-N sysop next), F5 a shell on the local console,
// F8 the caller sent back to the board.
#pragma once

#include <string>

#include "link/door_kit.h"

namespace kesl::link {

// The screen save file of the sysop's shell, in the current directory.
inline constexpr char kScreenSaveFile[] = "LXSCREEN.SAV";

// key is a whole extended key (code 0 and the scan code); others do nothing.
// deadline is the line editor's keyboard deadline (a second of the day),
// renewed by the return from the shell. F8 ends the door.
void HandleSysopKey(DoorKit& kit, const std::string& key, double& deadline);

// F5: the screen saved, the caller line held (open, carrier kept), $SHELL
// (or /bin/sh) run interactively on the local console's terminal and waited
// for, the line resumed, the screen restored, deadline = now + keyTimeout.
// Without a local terminal no shell runs.
void SysopShell(DoorKit& kit, double& deadline);

// The 4000 bytes of the local screen to kScreenSaveFile, and back; the
// restore deletes the file. A file that cannot be written or read leaves
// the screen as it is.
void SaveScreen(DoorKit& kit);
void RestoreScreen(DoorKit& kit);

}  // namespace kesl::link
