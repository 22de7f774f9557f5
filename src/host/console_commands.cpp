#include "host/console_commands.h"

#include <unistd.h>

#include <utility>

namespace kesl::host {

CommandResult RunWithConsole(CommandInterpreter& interpreter, LocalConsole& console, ChildChannels channels,
                             std::string_view commandLine) {
  // A command that writes nothing to the console leaves it as it is.
  const bool onTerminal = console.hasTerminal() && !CommandInterpreter::LeavesConsoleAlone(commandLine);
  if (onTerminal) {
    channels.console = STDOUT_FILENO;
    console.Suspend();
  }
  interpreter.set_channels(std::move(channels));
  CommandResult result = interpreter.Run(commandLine);
  if (onTerminal) console.Resume();
  return result;
}

}  // namespace kesl::host
