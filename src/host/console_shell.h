// The sysop's interactive shell on the local console's terminal: the
// console hands its terminal over, the shell runs in the foreground there,
// and the console takes the terminal back and repaints.
#pragma once

#include <string>

#include "host/local_console.h"

namespace kesl::host {

// The sysop's shell: $SHELL (found along PATH when it is a bare name), else
// the system's sh along PATH.
std::string ShellProgram();

// Runs ShellProgram() with no command line on the terminal of the console's
// keyboard and waits for it. The program ignores the terminal's interrupt
// keys meanwhile, as a parent of an interactive program does, and takes the
// terminal's foreground back after. Returns false, and nothing runs, when
// the console has no keyboard on a terminal.
bool RunShellOnConsole(LocalConsole& console);

}  // namespace kesl::host
