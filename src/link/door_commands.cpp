#include "link/door_commands.h"

#include <utility>

#include "host/console_commands.h"
#include "link/output.h"

namespace kesl::link {

host::CommandResult DoorCommands::Run(std::string_view commandLine) {
  host::ChildChannels channels;
  // A child's error output is the door's to log: never over the local screen or to the caller.
  channels.keepErrors = true;
  if (kit_ != nullptr && kit_->remote()) {
    DoorKit& kit = *kit_;
    host::CallerLine& line = *kit.line;
    channels.callerLine = line.childInputFd();
    channels.callerLineOutput = line.childOutputFd();
    channels.zmodemEscape = kit.map.ComPortOptions(kit.state.portNumber).escape;
    channels.holdCallerLine = [&kit, &line](bool hold) {
      if (hold) {
        WaitOutputDrained(kit);
        line.Hold();
      } else {
        line.Resume();
      }
    };
  }
  return host::RunWithConsole(interpreter_, console_, std::move(channels), commandLine);
}

}  // namespace kesl::link
