// Replaces the comment of a ZIP archive with a text file:
//   raventol ARCHIVE.ZIP VELMO.TXT
// The exit code tells a failure's kind (see tools/raventol_run.h).
#include "tools/raventol_run.h"
#include "tools/tool_main.h"

int main(int argc, char** argv) {
  using namespace kesl;
  return tools::RunToolProgram(
      argc, argv,
      [](host::Host& host, host::LocalConsole& console, const tools::ToolArguments& arguments) {
        return tools::RunRaventol(host.files(), console.screen(), arguments.tail);
      },
      tools::kRaventolHostMap);
}
