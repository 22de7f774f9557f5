#include "door/outside_programs.h"

#include "door/door_logs.h"

namespace kesl::door {

namespace {

// The name of the program that ran ("sz" for /usr/bin/sz), or the first
// word of the command line when none ran.
std::string ProgramName(const host::CommandResult& result, const std::string& commandLine) {
  std::string name = result.argv.empty() ? commandLine.substr(0, commandLine.find(' ')) : result.argv.front();
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

host::CommandResult RunOutsideProgram(Door& door, const std::string& commandLine) {
  host::CommandResult result = door.kit.commands.Run(commandLine);
  const std::string name = ProgramName(result, commandLine);
  if (!result.ran) {
    LogDoorError(door, result.error);
    return result;
  }
  for (const std::string& line : result.errorLines) LogDoorError(door, name + ": " + line);
  if (result.exitStatus != 0)
    LogDoorError(door, name + " ended with exit status " + std::to_string(result.exitStatus) + ".");
  return result;
}

bool Succeeded(const host::CommandResult& result) { return result.ran && result.exitStatus == 0; }

}  // namespace kesl::door
