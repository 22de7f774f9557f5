// The sysop's off-line request server: a full-screen program on the local
// console, started with the name of the door's link configuration file.
#include <cstdio>
#include <memory>
#include <string>

#include "host/command_tail.h"
#include "host/console_commands.h"
#include "host/host.h"
#include "host/local_console.h"
#include "host/standard_streams.h"
#include "screen/console_events.h"
#include "screen/toolkit.h"
#include "server/run_server.h"
#include "server/server_log.h"

int main(int argc, char** argv) {
  using namespace kesl;
  // The command tail as DOS passed it; its file is the door's and is not read.
  const std::string tail = host::CommandTail(argc, argv);
  if (tail.find_first_not_of(' ') == std::string::npos) {
    if (host::OutputIsTerminal()) std::fputs("\x1b[H\x1b[2J", stdout);
    for (const char* const* line = server::UsageLines(); *line; ++line) std::puts(*line);
    return 0;
  }

  host::TerminalSize size;
  if (!host::InputIsTerminal() || !host::QueryOwnTerminalSize(&size)) {
    std::fputs("KESL_FRS runs on the sysop's terminal: its input and output must be a terminal.\n", stderr);
    return 1;
  }
  if (size.rows < host::ScreenModel::kRows || size.cols < host::ScreenModel::kCols) {
    std::fprintf(stderr, "KESL_FRS needs a terminal of 80 x 25 or more; this one is %d x %d.\n", size.cols,
                 size.rows);
    return 1;
  }
  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<host::LocalConsole> console = host::ConsoleOnOwnTerminal(&error);
  if (!console) {
    std::fprintf(stderr, "KESL_FRS: %s\n", error.c_str());
    return 1;
  }
  console->SetBrightBackgrounds(true);
  console->EnableMouse(true);

  screen::ConsoleEvents events(*console);
  screen::Toolkit toolkit(console->screen(), events);
  host::ConsoleCommands commands(host->commands(), *console);
  server::Server server(toolkit, host->files(), commands, host->clock());
  server.hostMap = &host->map();
  host->SetProblemReport([&server](const std::string& problem) { server::WriteDriveProblem(server, problem); });
  server.reloadHostMap = [&host](std::string* mapError) { return host->ReloadMap(mapError); };
  int exitCode = 0;
  std::string failure;
  try {
    exitCode = server::RunServer(server);
  } catch (const screen::InputClosed&) {
    exitCode = 1;  // the terminal has gone: nothing to show anything on
  } catch (const screen::ToolkitError& programmingError) {
    failure = programmingError.what();
    exitCode = 1;
  }
  console->EnableMouse(false);
  console->Refresh();
  console.reset();  // the terminal is restored; the last screen stays on it
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return exitCode;
}
