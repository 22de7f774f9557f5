#include "link/door_commands.h"

#include <unistd.h>

#include "link/output.h"

namespace kesl::link {

host::CommandResult DoorCommands::Run(std::string_view commandLine) {
  host::ChildChannels channels;
  if (kit_ != nullptr && kit_->remote()) {
    DoorKit& kit = *kit_;
    host::CallerLine& line = *kit.line;
    channels.callerLine = line.fd();
    channels.callerLineOutput = line.outputFd();
    channels.holdCallerLine = [&kit, &line](bool hold) {
      if (hold) {
        WaitOutputDrained(kit);
        line.Hold();
      } else {
        line.Resume();
      }
    };
  }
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

}  // namespace kesl::link
