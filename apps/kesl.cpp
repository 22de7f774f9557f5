// The door: started by the board for one caller, with the name of a link
// configuration file and options on its command line.
#include <cstdio>
#include <string>

#include "host/caller_line.h"
#include "host/caller_line_signals.h"
#include "host/command_line.h"
#include "host/command_tail.h"
#include "host/console_commands.h"
#include "host/dos_error.h"
#include "host/host.h"
#include "host/local_console.h"
#include "host/run_time_error.h"
#include "host/standard_streams.h"
#include "door/door_logs.h"
#include "door/door.h"
#include "door/run_door.h"
#include "link/door_commands.h"
#include "link/door_kit.h"

int main(int argc, char** argv) {
  using namespace kesl;
  host::IgnoreBrokenPipes();
  host::InstallLineSignals();
  host::InstallEndSignals();  // a board shutting its nodes down ends the call in order

  // The command tail as DOS passed it: the arguments joined by blanks, upper-cased.
  const std::string tail = host::UpperCaseAscii(host::CommandTail(argc, argv));

  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
  }
  std::unique_ptr<host::LocalConsole> console = host::LocalConsole::Headless();
  host::ConsoleCommands commands(host->commands(), *console);
  link::DoorKit kit(*console, host->clock(), host->files(), commands, host->map());
  commands.set_channels_for_child([&kit] { return link::DoorChildChannels(kit); });

  // The local screen is drawn on the door's own terminal, unless that
  // terminal is the caller line ("stdio" in the host map).
  const bool ownTerminal = host::InputIsTerminal() && host::OutputIsTerminal();
  auto attachTerminal = [&] {
    std::string reason;
    if (ownTerminal && !console->hasTerminal() && !host::AttachOwnTerminal(*console, &reason))
      kit.startupMessages.push_back("Local screen: " + reason);
  };

  int exitCode = 0;
  try {
    door::Door door(kit);
    host->SetProblemReport([&door](const std::string& problem) { door::WriteDriveProblem(door, problem); });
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
