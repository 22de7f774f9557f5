#include "tools/tool_main.h"

#include <cstdio>
#include <memory>
#include <string>

#include "tools/command_tail.h"
#include "tools/tool_console.h"

namespace kesl::tools {

int RunToolProgram(int argc, const char* const* argv, const Tool& tool) {
  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
  }
  std::unique_ptr<host::LocalConsole> console = OpenToolConsole();
  tool(*host, *console, CommandTail(argc, argv));
  CloseToolConsole(*console, stdout);
  return 0;
}

}  // namespace kesl::tools
