// Outside programs started by the server: the command interpreter with the
// sysop's terminal handed to the child while it runs and the screen
// repainted after.
#pragma once

#include "host/command_interpreter.h"
#include "host/local_console.h"

namespace kesl::server {

class ServerCommands : public host::CommandRunner {
 public:
  ServerCommands(host::CommandInterpreter& interpreter, host::LocalConsole& console)
      : interpreter_(interpreter), console_(console) {}
  host::CommandResult Run(std::string_view commandLine) override;

 private:
  host::CommandInterpreter& interpreter_;
  host::LocalConsole& console_;
};

}  // namespace kesl::server
