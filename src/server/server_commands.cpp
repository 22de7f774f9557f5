#include "server/server_commands.h"

#include <unistd.h>

namespace kesl::server {

host::CommandResult ServerCommands::Run(std::string_view commandLine) {
  host::ChildChannels channels;
  const bool onTerminal = console_.hasTerminal();
  if (onTerminal) {
    channels.console = STDOUT_FILENO;
    console_.Suspend();
  }
  interpreter_.set_channels(std::move(channels));
  host::CommandResult result = interpreter_.Run(commandLine);
  if (onTerminal) console_.Resume();
  return result;
}

}  // namespace kesl::server
