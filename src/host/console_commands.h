// Running a child while the program owns a full-screen console: the
// terminal is handed to the child (which writes to it) and taken back
// after, with the screen repainted from the model. ConsoleCommands is the
// command runner of every program with a console (the door, the server).
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "host/command_interpreter.h"
#include "host/local_console.h"

namespace kesl::host {

// Runs commandLine through the interpreter with `channels`, the console's
// terminal (when it has one) as the child's console output; a line that
// writes nothing to the console (RENAME, DIR into a file) keeps it.
CommandResult RunWithConsole(CommandInterpreter& interpreter, LocalConsole& console, ChildChannels channels,
                             std::string_view commandLine);

// The command runner over a console: each child gets the channels that
// channelsForChild gives at its start (none set: /dev/null in, the console
// out, errors to the program's standard error) and the console's terminal.
class ConsoleCommands final : public CommandRunner {
 public:
  ConsoleCommands(CommandInterpreter& interpreter, LocalConsole& console)
      : interpreter_(interpreter), console_(console) {}
  void set_channels_for_child(std::function<ChildChannels()> channelsForChild) {
    channelsForChild_ = std::move(channelsForChild);
  }

  CommandResult Run(std::string_view commandLine) override {
    return RunWithConsole(interpreter_, console_, channelsForChild_ ? channelsForChild_() : ChildChannels{},
                          commandLine);
  }
  CommandResult RunDir(std::string_view argument, const DirLineSink& lines) override {
    return interpreter_.RunDir(argument, lines);
  }

 private:
  CommandInterpreter& interpreter_;
  LocalConsole& console_;
  std::function<ChildChannels()> channelsForChild_;
};

}  // namespace kesl::host
