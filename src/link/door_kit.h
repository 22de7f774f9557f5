// The door kit's state and services for one call. The kit owns LinkConfig,
// CallerInfo and CallState for the whole run; every kit procedure takes the
// DoorKit it works on. Later parts of the kit (macros, the status line, the
// time watch) plug in through the hooks, which default to doing nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/caller_line.h"
#include "host/clock.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "host/local_console.h"
#include "link/link_records.h"

namespace kesl::link {

// A serial port's base address and IRQ, as the DOS driver knew them.
struct PortResources {
  int baseAddress = 0;
  int irq = 0;
};

struct KitHooks {
  // The text of a macro "@NAME@" (given with both "@"); "" for no macro.
  std::function<std::string(std::string_view)> expandMacro;
  std::function<void()> drawStatusLine;
  std::function<void()> checkTimeWarnings;
  // A line for the door's error log, "! date time KESL v1.2b: " + text: the
  // kit's own failures, such as a caller line that stopped taking bytes.
  std::function<void(std::string_view text)> logError;
  // Called once by CloseDoor before the drop file is written back: the door
  // puts back what it changed for its own use and logs an end it did not choose.
  std::function<void()> beforeWriteBack;
  // Called once, when the door is next about to sleep for input or time:
  // work it left under way (the last-callers list's sync) is finished while
  // the caller reads what was sent.
  std::function<void()> beforeWait;
};

struct DoorKit {
  DoorKit(host::LocalConsole& localConsole, host::Clock& clockService, host::FileSystem& fileSystem,
          host::CommandRunner& commandRunner, const host::HostMap& hostMap)
      : console(localConsole), clock(clockService), files(fileSystem), commands(commandRunner), map(hostMap) {}

  LinkConfig config;
  CallerInfo caller;
  CallState state;
  std::string commandTail;  // the door's command tail, upper-cased as DOS passed it

  host::LocalConsole& console;
  host::Clock& clock;
  host::FileSystem& files;
  host::CommandRunner& commands;
  const host::HostMap& map;
  std::unique_ptr<host::CallerLine> line;  // the caller line while the caller is remote
  KitHooks hooks;

  bool ps2PortTable = false;  // the "PS2" option
  PortResources port;         // checked and kept for the port
  std::vector<std::string> startupMessages;  // local start-up failures, also for the sysop's log
  std::string endSignal;  // the signal that ended the call ("SIGTERM", ...); "" for none

  // While a placed text is built (PrintAt), what goes to the caller is
  // collected here and queued in one piece.
  bool batchingOutput = false;
  std::string outputBatch;

  // A caller whose terminal sends whole lines (it echoes its own typing,
  // host::CallerLine::callerEchoes) has answered a one-key prompt: the
  // Enter that ends its line belongs to that answer, not to the next prompt.
  bool lineEndPending = false;

  // Nothing is sent to a port on a local call, or after the carrier was lost.
  bool remote() const { return state.baudRate != 1 && line != nullptr; }
};

// Thrown by CloseDoor and by start-up failures: the door has ended. main()
// catches it, restores the terminal and exits with the code.
struct DoorEnded {
  int exitCode = 0;
};

}  // namespace kesl::link
