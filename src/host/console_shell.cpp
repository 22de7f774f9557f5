/*
 * Lends the console's terminal to an interactive shell: every check that can refuse comes before
 * Suspend, and after the child ends the foreground group, the signal handlers and the screen are
 * restored in that order.
 */
#include "host/console_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "host/child_process.h"
#include "host/program_lookup.h"

namespace kesl::host {

std::string ShellProgram() {
  const char* shell = std::getenv("SHELL");
  std::string program = shell != nullptr ? shell : "";
  if (!program.empty() && program.find('/') == std::string::npos) program = FindOnPath(program);
  return program.empty() ? FindOnPath("sh") : program;
}

bool RunShellOnConsole(LocalConsole& console) {
  int keyboard = console.keyboardFd();
  if (keyboard < 0) return false;
  const char* ttyPath = ttyname(keyboard);
  // A descriptor of its own, opened for both directions, serves the child as all three standard
  // streams.
  int tty = ttyPath != nullptr ? open(ttyPath, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (tty < 0) return false;
  std::string program = ShellProgram();

  console.Suspend();
  struct sigaction ignore {}, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  RunChild(program, {program}, ChildStdio{tty, tty, tty});
  // tcsetpgrp from a background process group raises SIGTTOU, which by default stops the caller;
  // with the signal blocked the call goes through.
  if (tcgetpgrp(tty) != getpgrp()) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(tty, getpgrp());
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  close(tty);
  console.Resume();
  return true;
}

}  // namespace kesl::host
