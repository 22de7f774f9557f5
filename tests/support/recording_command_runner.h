// A command runner for unit tests of the programs above the host, as
// ninja's FakeCommandRunner is for its builder: every command line it is
// given is kept, in order, and a program the test has scripted does what
// its script says (writes a file, raises the board's hang-up, fails with an
// exit status) instead of running. The lines of any other program go on to
// the real runner behind it (the built-in DIR, the real raventol and unzip).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_interpreter.h"

namespace kesl::testing {

class RecordingCommandRunner final : public host::CommandRunner {
 public:
  // A scripted program's run: given the words of the command line after the
  // program (split at blanks, redirections included), returns what the run
  // came to (see Ran, NotStarted).
  using ProgramScript = std::function<host::CommandResult(const std::vector<std::string>& arguments)>;

  explicit RecordingCommandRunner(host::CommandRunner& real) : real_(real) {}

  // Keeps the line; runs the script of its program, or passes the line on.
  // A script's result without argv gets the line's words as its argv.
  host::CommandResult Run(std::string_view commandLine) override;
  // Keeps "DIR " + argument as a line and passes it on.
  host::CommandResult RunDir(std::string_view argument, const host::DirLineSink& lines) override;

  // Lines whose program is `program` run `script` from now on (in the place
  // of an earlier script of the same program). A program is
  // named by the first word of the line, without its directory, ignoring
  // case ("DSZ" for "C:\KESL\NODE01\DSZ port 1 ...").
  void Script(std::string_view program, ProgramScript script);

  // Every line run so far, in order.
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines of one program (named as for Script), in order.
  std::vector<std::string> LinesOf(std::string_view program) const;

 private:
  struct Scripted {
    std::string program;  // upper-case
    ProgramScript script;
  };
  host::CommandRunner& real_;
  std::vector<std::string> lines_;
  std::vector<Scripted> scripts_;
};

// What a scripted program that was started returns: its exit status, and
// the lines of its error output as the interpreter keeps them.
host::CommandResult Ran(int exitStatus = 0, std::vector<std::string> errorLines = {});
// What a program that could not be started returns.
host::CommandResult NotStarted(std::string error);

}  // namespace kesl::testing
