// Times a program from its start to a text on its caller's terminal.
//
//   first_prompt RUNS TEXT CONFIG SCREEN -- PROGRAM [ARG ...]
//
// Each run opens a fresh pty, writes CONFIG.base plus "COM1: <pty>" to
// CONFIG (the host map of a door that takes its caller on COM1), starts
// PROGRAM with /dev/null for its own terminal, and reads the pty until TEXT
// has come; the time from the start to then is the run's. The program is
// then sent SIGTERM and reaped, the pty read all the while. A cursor
// position request is answered as a UTF-8 terminal answers it. The first run's
// bytes up to TEXT are written to SCREEN (when SCREEN is not "-"), so that
// another program can be timed printing the same. Prints each run's
// seconds, one a line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads what is there within timeoutMs; false at the end of the pty.
bool Drain(int master, std::string* seen, int timeoutMs) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return true;
  char buffer[65536];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n <= 0) return false;
  if (seen) seen->append(buffer, static_cast<size_t>(n));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::string(argv[5]) != "--") {
    std::fprintf(stderr, "usage: first_prompt RUNS TEXT CONFIG SCREEN -- PROGRAM [ARG ...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string text = argv[2];
  const std::string config = argv[3];
  const std::string screen = argv[4];
  const std::string base = config == "-" ? "" : ReadFile(config + ".base");
  for (int run = 0; run < runs; ++run) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
    const std::string slave = ptsname(master);
    if (config != "-") WriteFile(config, base + "COM1: " + slave + "\n");
    // Held open here so that the pty stays while the program opens it.
    int keep = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, config == "-" ? slave.c_str() : "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto started = Clock::now();
    if (posix_spawn(&pid, argv[6], &actions, nullptr, argv + 6, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    std::string seen;
    bool found = false;
    size_t requests = 0;  // cursor position requests answered
    while (!found) {
      if (!Drain(master, &seen, 10000)) break;
      // Answered as a UTF-8 terminal answers: the second report one column on.
      size_t asked = 0;
      for (size_t at = seen.find("\x1b[6n"); at != std::string::npos; at = seen.find("\x1b[6n", at + 1)) ++asked;
      for (; requests < asked; ++requests) {
        const std::string report = "\x1b[1;" + std::to_string(requests + 1) + "R";
        if (write(master, report.data(), report.size()) < 0) break;
      }
      found = seen.find(text) != std::string::npos;
      if (!found && Clock::now() - started > std::chrono::seconds(30)) break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (!found) {
      std::fprintf(stderr, "first_prompt: \"%s\" did not come\n", text.c_str());
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return 1;
    }
    if (run == 0 && screen != "-") WriteFile(screen, seen.substr(0, seen.find(text) + text.size()));
    kill(pid, SIGTERM);
    for (int status = 0;;) {
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      Drain(master, nullptr, 50);
    }
    close(keep);
    close(master);
    std::printf("%.5f\n", seconds);
  }
  return 0;
}
