// The door: started by the board for one caller, with the name of a link
// configuration file and options on its command line.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/caller_line.h"
#include "host/command_line.h"
#include "host/dos_error.h"
#include "host/host.h"
#include "host/local_console.h"
#include "host/run_time_error.h"
#include "door/door_records.h"
#include "door/run_door.h"
#include "link/door_kit.h"
#include "link/output.h"

namespace {

using namespace kesl;

// The door's children, started through the host's interpreter: the Zmodem
// sender gets the caller line while the caller is remote (the line's driver
// sends what is queued, then holds until the child ends); the others write
// to the local terminal, which is repainted from the screen model after.
class DoorCommands final : public host::CommandRunner {
 public:
  DoorCommands(host::CommandInterpreter& interpreter, host::LocalConsole& console)
      : interpreter_(interpreter), console_(console) {}
  void Attach(link::DoorKit& kit) { kit_ = &kit; }

  host::CommandResult Run(std::string_view commandLine) override {
    host::ChildChannels channels;
    if (kit_ != nullptr && kit_->remote()) {
      link::DoorKit& kit = *kit_;
      host::CallerLine& line = *kit.line;
      channels.callerLine = line.fd();
      channels.callerLineOutput = line.outputFd();
      channels.holdCallerLine = [&kit, &line](bool hold) {
        if (hold) {
          link::WaitOutputDrained(kit);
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

 private:
  host::CommandInterpreter& interpreter_;
  host::LocalConsole& console_;
  link::DoorKit* kit_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  host::InstallLineSignals();

  // The command tail as DOS passed it: the arguments joined by blanks, upper-cased.
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
  tail = host::UpperCaseAscii(tail);

  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
  }
  std::unique_ptr<host::LocalConsole> console = host::LocalConsole::Headless();
  DoorCommands commands(host->commands(), *console);
  link::DoorKit kit(*console, host->clock(), host->files(), commands, host->map());
  commands.Attach(kit);

  // The local screen is drawn on the door's own terminal, unless that
  // terminal is the caller line ("stdio" in the host map).
  const bool ownTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  auto attachTerminal = [&] {
    std::string reason;
    if (ownTerminal && !console->hasTerminal() && !console->AttachTerminal(STDIN_FILENO, STDOUT_FILENO, &reason))
      kit.startupMessages.push_back("Local screen: " + reason);
  };

  int exitCode = 0;
  try {
    door::Door door(kit);
    door::RunDoor(door, tail, attachTerminal);
  } catch (const link::DoorEnded& ended) {
    exitCode = ended.exitCode;
  } catch (const host::RunTimeError& failure) {
    kit.startupMessages.push_back("Error: " + std::to_string(failure.number) + " " + failure.detail);
  }
  kit.line.reset();
  bool onTerminal = console->hasTerminal();
  console.reset();  // the terminal is restored; the last screen stays on it
  if (!onTerminal)
    for (const std::string& message : kit.startupMessages) std::fprintf(stderr, "kesl: %s\n", message.c_str());
  return exitCode;
}
