/*
 * Keeps each command line before anything runs, so a line is recorded whatever comes of it. Run
 * takes the program's name from the first word and gives the other words to the script of that
 * name; without one the untouched line goes to the real runner. RunDir does not look at the
 * scripts.
 */
#include "support/recording_command_runner.h"

#include <algorithm>
#include <utility>

#include "host/ascii.h"

namespace kesl::testing {

namespace {

// Splits at runs of blanks only; quotes and tabs are ordinary characters. "DSZ  port 1" gives
// three words, a blank line none.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t start = 0;
  while ((start = line.find_first_not_of(' ', start)) != std::string_view::npos) {
    const size_t end = std::min(line.find(' ', start), line.size());
    words.emplace_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

// The program's name of a line: its first word without the directory, upper-case.
std::string ProgramOf(const std::vector<std::string>& words) {
  if (words.empty()) return "";
  const std::string& first = words.front();
  // Either kind of slash ends the directory. An extension stays: "C:\KESL\dsz.exe" gives
  // "DSZ.EXE", which a script for "DSZ" does not match.
  const size_t slash = first.find_last_of("\\/");
  return host::UpperCaseAscii(slash == std::string::npos ? first : first.substr(slash + 1));
}

}  // namespace

host::CommandResult RecordingCommandRunner::Run(std::string_view commandLine) {
  lines_.emplace_back(commandLine);
  const std::vector<std::string> words = Words(commandLine);
  const std::string program = ProgramOf(words);
  for (const Scripted& scripted : scripts_) {
    if (scripted.program != program) continue;
    // A script must not call Script on this runner: that could move scripts_ or replace the
    // function while it runs.
    host::CommandResult result = scripted.script(std::vector<std::string>(words.begin() + 1, words.end()));
    if (result.argv.empty()) result.argv = words;
    return result;
  }
  return real_.Run(commandLine);
}

host::CommandResult RecordingCommandRunner::RunDir(std::string_view argument, const host::DirLineSink& lines) {
  lines_.push_back("DIR " + std::string(argument));
  return real_.RunDir(argument, lines);
}

void RecordingCommandRunner::Script(std::string_view program, ProgramScript script) {
  const std::string name = host::UpperCaseAscii(program);
  // Replacing in place keeps one entry for a name, so the first match in Run is the only one.
  for (Scripted& scripted : scripts_)
    if (scripted.program == name) {
      scripted.script = std::move(script);
      return;
    }
  scripts_.push_back(Scripted{name, std::move(script)});
}

std::vector<std::string> RecordingCommandRunner::LinesOf(std::string_view program) const {
  const std::string wanted = host::UpperCaseAscii(program);
  std::vector<std::string> lines;
  for (const std::string& line : lines_)
    if (ProgramOf(Words(line)) == wanted) lines.push_back(line);
  return lines;
}

host::CommandResult Ran(int exitStatus, std::vector<std::string> errorLines) {
  host::CommandResult result;
  result.ran = true;
  result.exitStatus = exitStatus;
  result.errorLines = std::move(errorLines);
  return result;
}

host::CommandResult NotStarted(std::string error) {
  host::CommandResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace kesl::testing
