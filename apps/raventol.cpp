// Replaces the comment of a ZIP archive with a text file:
//   raventol ARCHIVE.ZIP VELMO.TXT
#include "tools/raventol_run.h"
#include "tools/tool_main.h"

int main(int argc, char** argv) {
  using namespace kesl;
  return tools::RunToolProgram(argc, argv, [](host::Host& host, host::LocalConsole& console, std::string_view tail) {
    tools::RunRaventol(host.files(), console.screen(), tail);
  });
}
