// A small program on the local console for the end-to-end test: colored
// CP437 text in window 1, a status line in window 2, every key echoed as its
// byte values. 's' hands the terminal to a pretend child and takes it back,
// 'q' ends the program.
//
// "console_demo exit" ends with std::exit, the console never destroyed.
// "console_demo launch [exit]" runs the demo as its child and stays, so that
// the terminal outlives it: it then tells, where the cursor was left,
// whether the terminal's modes came back, and waits for the terminal to go.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

#include "host/local_console.h"

using kesl::host::DoorAttribute;
using kesl::host::LocalConsole;

namespace {

void Status(kesl::host::ScreenModel& screen, const std::string& text) {
  screen.SetCursorVisible(false);
  screen.SelectWindow(2);
  screen.SetAttribute(DoorAttribute(0, 7));
  screen.Locate(1, 1);
  std::string line = " " + text;
  line.resize(80, ' ');
  screen.Write(line);
  screen.Locate(2, 1);
  screen.Write(std::string(79, ' '));
  screen.SelectWindow(1);
  screen.SetCursorVisible(true);
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int Launch(char* mode) {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, mode, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  std::printf("demo ended, status %d, terminal modes %s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              SameModes(before, after) ? "restored" : "changed");
  std::fflush(stdout);
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "launch") return Launch(argc > 2 ? argv[2] : nullptr);
  const bool exitAtOnce = argc > 1 && std::string(argv[1]) == "exit";
  std::string error;
  std::unique_ptr<LocalConsole> console = LocalConsole::OnTerminal(STDIN_FILENO, STDOUT_FILENO, &error);
  if (!console) {
    std::fprintf(stderr, "console_demo: %s\n", error.c_str());
    return 1;
  }
  kesl::host::ScreenModel& screen = console->screen();
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);
  screen.SetAttribute(DoorAttribute(14, 1));
  screen.Write("\xC9\xCD\xCD\xCD\xCD\xBB\r\n\xBA \x01  \xBA KESL console demo\r\n\xC8\xCD\xCD\xCD\xCD\xBC\r\n");
  screen.SetAttribute(DoorAttribute(12, 0));
  screen.Write("Light red \xDB\xE1\xFE\r\n");
  screen.SetAttribute(DoorAttribute(16 + 15, 4));
  screen.Write("Blinking");
  screen.SetAttribute(DoorAttribute(7, 0));
  screen.Write("\r\n");
  Status(screen, "(Local) Demo Caller");
  console->Refresh();

  for (;;) {
    pollfd p{console->keyboardFd(), POLLIN, 0};
    poll(&p, 1, console->NextKeyDeadlineMs());
    while (std::optional<std::string> key = console->PollKey()) {
      std::string shown = "key";
      for (unsigned char c : *key) shown += " " + std::to_string(c);
      screen.Write(shown + "\r\n");
      if (*key == "q") {
        screen.Write("bye");
        console->Refresh();
        if (exitAtOnce) std::exit(0);
        return 0;
      }
      if (*key == "s") {
        console->Suspend();
        const char junk[] = "CHILD WAS HERE\r\n";
        if (write(STDOUT_FILENO, junk, sizeof junk - 1) < 0) return 1;
        console->Resume();
      }
      Status(screen, "last " + shown);
    }
    console->Refresh();
  }
}
