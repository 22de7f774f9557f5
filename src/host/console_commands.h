// Running a child while the program owns a full-screen console: the
// terminal is handed to the child (which writes to it) and taken back
// after, with the screen repainted from the model.
#pragma once

#include <string_view>

#include "host/command_interpreter.h"
#include "host/local_console.h"

namespace kesl::host {

// Runs commandLine through the interpreter with `channels`, the console's
// terminal (when it has one) as the child's console output.
CommandResult RunWithConsole(CommandInterpreter& interpreter, LocalConsole& console, ChildChannels channels,
                             std::string_view commandLine);

}  // namespace kesl::host
