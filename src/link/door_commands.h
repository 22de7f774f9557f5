// The door's command runner: the host's interpreter with the channels a
// child of the door gets.
#pragma once

#include <string_view>

#include "host/command_interpreter.h"
#include "host/local_console.h"
#include "link/door_kit.h"

namespace kesl::link {

// The door's children, started through the host's interpreter: the Zmodem
// sender gets the caller line while the caller is remote (the line's driver
// sends what is queued, then holds until the child ends); the others write
// to the local terminal, which is repainted from the screen model after.
// Every child's standard error is kept in its result (errorLines).
class DoorCommands final : public host::CommandRunner {
 public:
  DoorCommands(host::CommandInterpreter& interpreter, host::LocalConsole& console)
      : interpreter_(interpreter), console_(console) {}
  void Attach(DoorKit& kit) { kit_ = &kit; }

  host::CommandResult Run(std::string_view commandLine) override;

 private:
  host::CommandInterpreter& interpreter_;
  host::LocalConsole& console_;
  DoorKit* kit_ = nullptr;
};

}  // namespace kesl::link
