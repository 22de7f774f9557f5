#include "tools/tool_main.h"

#include <cstdio>
#include <memory>
#include <string>

#include "host/command_tail.h"
#include "tools/tool_console.h"

namespace kesl::tools {

int RunToolProgram(int argc, const char* const* argv, const Tool& tool, int mapErrorExit) {
  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return mapErrorExit;
  }
  std::unique_ptr<host::LocalConsole> console = OpenToolConsole();
  const int exitCode = tool(*host, *console, ToolArguments{host::CommandTail(argc, argv), argc - 1});
  CloseToolConsole(*console, stdout);
  return exitCode;
}

}  // namespace kesl::tools
