// Removes commas from the heads of file-list lines:
//   duvantek infile outfile  |  duvantek D:\CD\MGAM\*.* D:\TEST
#include "tools/duvantek_run.h"
#include "tools/tool_main.h"

int main(int argc, char** argv) {
  using namespace kesl;
  return tools::RunToolProgram(
      argc, argv,
      [](host::Host& host, host::LocalConsole& console, const tools::ToolArguments& arguments) {
        return tools::RunDuvantek(host.files(), host.commands(), console, arguments.tail, arguments.count);
      },
      0);
}
