#include "host/console_commands.h"

#include <unistd.h>

#include <utility>

namespace kesl::host {

CommandResult RunWithConsole(CommandInterpreter& interpreter, LocalConsole& console, ChildChannels channels,
                             std::string_view commandLine) {
  // A built-in command writes no screen of its own: the console stays.
  const bool onTerminal = console.hasTerminal() && !CommandInterpreter::IsBuiltIn(commandLine);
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
