/*
 * Forwards command lines to an interpreter and console that must outlive this object.
 */
#include "server/server_commands.h"

#include "host/console_commands.h"

namespace kesl::server {

host::CommandResult ServerCommands::Run(std::string_view commandLine) {
  return host::RunWithConsole(interpreter_, console_, {}, commandLine);
}

}  // namespace kesl::server
