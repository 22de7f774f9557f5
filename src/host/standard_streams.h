// The program's own standard input, output and error: which of them is a
// terminal, the local console on them, and how a write to a reader that has
// gone fails.
#pragma once

#include <memory>
#include <string>

#include "host/local_console.h"
#include "host/terminal_size.h"

namespace kesl::host {

bool InputIsTerminal();
bool OutputIsTerminal();
bool ErrorIsTerminal();

// LocalConsole::OnTerminal on the standard input and output.
std::unique_ptr<LocalConsole> ConsoleOnOwnTerminal(std::string* error);
// LocalConsole::AttachTerminal with the standard input and output.
bool AttachOwnTerminal(LocalConsole& console, std::string* error);

// QueryTerminalSize on the standard output.
bool QueryOwnTerminalSize(TerminalSize* size);

// A write to a pipe or socket whose reader has gone fails with an error
// (EPIPE) instead of ending the program with SIGPIPE.
void IgnoreBrokenPipes();

}  // namespace kesl::host
