// The description search of the door run over a disc, for bench/search_bench.sh:
//   search_bench WORK_DIR INDEX_FILE TEXT
// WORK_DIR holds the index and FILEDESC.ANS; the index header names the
// list directory. The caller is a remote line (a socketpair) that has typed
// the text and enough Enters for every page; what the door sends is read
// and thrown away. Prints the pages shown and the seconds the search took.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "door/description_search.h"
#include "door/door.h"
#include "host/caller_line.h"
#include "host/caller_line_open.h"
#include "host/clock.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "host/local_console.h"
#include "link/door_kit.h"

int main(int argc, char** argv) {
  using namespace kesl;
  if (argc != 4) {
    std::fprintf(stderr, "usage: search_bench WORK_DIR INDEX_FILE TEXT\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) return 2;
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  host::CommandInterpreter commands(resolver, files);
  host::FakeClock clock;
  std::unique_ptr<host::LocalConsole> console = host::LocalConsole::Headless();
  link::DoorKit kit(*console, clock, files, commands, map);
  console->screen().DefineWindow(1, 1, 1, 23, 80);
  console->screen().DefineWindow(2, 24, 1, 25, 80);
  console->screen().SelectWindow(1);

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 2;
  int code = 0;
  std::string reason;
  kit.line = host::OpenCallerLine("fd:" + std::to_string(pair[0]), host::LineSettings{}, &code, &reason);
  if (!kit.line) return 2;
  kit.state.ansiLevel = 1;
  kit.state.baudRate = 14400;
  kit.state.connectRate = 14400;
  kit.state.portNumber = 1;
  kit.state.noDisplayAbort = true;
  kit.state.endMinute = 12 * 60 + 60;

  door::Door door(kit);
  door.settings.workDir = argv[1];
  door.call.currentCd = {"E:\\", "DL", "Bench CD", argv[2], "", ""};

  // The caller: the text, then Enter at every page (more than any search needs).
  std::string keys = std::string(argv[3]) + "\r" + std::string(4000, '\r');
  if (write(pair[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return 2;
  size_t received = 0;
  std::thread drain([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(pair[1], buffer, sizeof buffer)) > 0;) received += static_cast<size_t>(n);
  });

  auto start = std::chrono::steady_clock::now();
  door::SearchDescriptions(door);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The file menus took one Enter each; the rest still waits.
  const size_t enters = keys.size() - std::string(argv[3]).size() - 1;
  const int pagesShown = static_cast<int>(enters - kit.line->ReceiveWaiting());
  kit.line->Close();
  shutdown(pair[1], SHUT_RDWR);
  drain.join();
  std::printf("pages %d search %.4f s\n", pagesShown, seconds);
  return 0;
}
