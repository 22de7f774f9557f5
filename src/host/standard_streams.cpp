/*
 * Binds the terminal and console helpers to the process's own standard descriptors. The size is
 * asked of the output, so with output sent to a file there is none, even if the input is a
 * terminal.
 */
#include "host/standard_streams.h"

#include <signal.h>
#include <unistd.h>

namespace kesl::host {

bool InputIsTerminal() { return isatty(STDIN_FILENO) != 0; }
bool OutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
bool ErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

std::unique_ptr<LocalConsole> ConsoleOnOwnTerminal(std::string* error) {
  return LocalConsole::OnTerminal(STDIN_FILENO, STDOUT_FILENO, error);
}

bool AttachOwnTerminal(LocalConsole& console, std::string* error) {
  return console.AttachTerminal(STDIN_FILENO, STDOUT_FILENO, error);
}

bool QueryOwnTerminalSize(TerminalSize* size) { return QueryTerminalSize(STDOUT_FILENO, size); }

// The setting holds for the whole process, and an ignored signal stays ignored across exec.
void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

}  // namespace kesl::host
