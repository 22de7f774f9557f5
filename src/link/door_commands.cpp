#include "link/door_commands.h"

#include "link/output.h"

namespace kesl::link {

host::ChildChannels DoorChildChannels(DoorKit& kit) {
  host::ChildChannels channels;
  // A child's error output is the door's to log: never over the local screen or to the caller.
  channels.keepErrors = true;
  if (kit.remote()) {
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
  return channels;
}

}  // namespace kesl::link
