/*
 * Cuts the redirection out of the line first, then takes the program word and its arguments from
 * what remains.
 */
#include "host/command_line.h"

namespace kesl::host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine result;
  std::string command(line);
  size_t gt = command.find('>');
  if (gt != std::string::npos) {
    size_t i = gt + 1;
    if (i < command.size() && command[i] == '>') {
      result.appendOutput = true;
      ++i;
    }
    while (i < command.size() && IsBlank(command[i])) ++i;
    size_t end = i;
    while (end < command.size() && !IsBlank(command[end])) ++end;
    result.outputFile = command.substr(i, end - i);
    // "DIR > OUT.TXT /W" leaves "DIR  /W" here, so words after the file name still count as
    // arguments.
    command = command.substr(0, gt) + command.substr(end);
  }
  std::string trimmed = TrimBlanks(command);
  size_t end = 0;
  while (end < trimmed.size() && !IsBlank(trimmed[end])) ++end;
  result.program = trimmed.substr(0, end);
  result.tail = TrimBlanks(std::string_view(trimmed).substr(end));
  std::string word;
  for (char c : result.tail) {
    if (IsBlank(c)) {
      // The empty check makes a run of blanks count as one.
      if (!word.empty()) result.arguments.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to end it.
  if (!word.empty()) result.arguments.push_back(word);
  return result;
}

}  // namespace kesl::host
