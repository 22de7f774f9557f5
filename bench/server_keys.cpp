// Drives a full-screen program on a pty with a script of keys, as a sysop
// at its keyboard would, and times the script.
//
//   server_keys SCRIPT -- PROGRAM [ARG ...]
//
// SCRIPT has one step a line: a text, a tab, and the keys to send once the
// text has come on the screen (names separated by blanks: Enter, Esc, Down,
// Up, M-x for Alt-x, any other word is sent as it is). The screen is the
// program's output with its escape sequences, blanks and line ends taken
// out (a screen writes its blanks as cursor moves), and so is each text;
// each text is looked for after the place the text before it was found.
// The program gets an 80 x 25 pty as its controlling terminal and is read
// all the time. Prints the seconds from the first step's keys to the
// program's end (the last step's keys end it); exits 1, with the screen's
// end on standard error, when a text does not come or the program does not
// end within 600 s.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

#ifndef KEYS_TIMEOUT
#define KEYS_TIMEOUT 600
#endif
constexpr int kTimeoutSeconds = KEYS_TIMEOUT;

struct Step {
  std::string text;
  std::string keys;  // the bytes to send
};

std::string KeyBytes(const std::string& name) {
  if (name == "Enter") return "\r";
  if (name == "Esc") return "\x1b";
  if (name == "Down") return "\x1b[B";
  if (name == "Up") return "\x1b[A";
  if (name.size() == 3 && name.compare(0, 2, "M-") == 0) return std::string("\x1b") + name[2];
  return name;
}

std::vector<Step> ReadScript(const std::string& path) {
  std::vector<Step> steps;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (line.empty() || tab == std::string::npos) continue;
    Step step{"", ""};
    for (char c : line.substr(0, tab))
      if (c != ' ') step.text.push_back(c);
    std::istringstream keys(line.substr(tab + 1));
    for (std::string name; keys >> name;) step.keys += KeyBytes(name);
    steps.push_back(step);
  }
  return steps;
}

// Appends the printable part of `bytes` to *screen; *state carries an
// escape sequence cut between two reads (0 none, 1 after ESC, 2 in CSI).
void AppendPlain(const char* bytes, size_t n, std::string* screen, int* state, size_t* asked, std::string* csi) {
  for (size_t k = 0; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(bytes[k]);
    if (*state == 1) {
      // ESC [ opens a control sequence; ESC, intermediates and a final byte are one escape.
      *state = c == '[' ? 2 : (c >= 0x20 && c <= 0x2f ? 1 : 0);
      csi->clear();
    } else if (*state == 2) {
      csi->push_back(static_cast<char>(c));
      if (c >= 0x40 && c <= 0x7e) {
        *state = 0;
        if (*csi == "6n") ++*asked;
      }
    } else if (c == 0x1b) {
      *state = 1;
    } else if (c > 0x20) {
      screen->push_back(static_cast<char>(c));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: server_keys SCRIPT -- PROGRAM [ARG ...]\n");
    return 2;
  }
  const std::vector<Step> steps = ReadScript(argv[1]);
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  const std::string slave = ptsname(master);
  winsize size{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0) _exit(127);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (tty > 2) close(tty);
    setenv("TERM", "xterm", 1);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  std::string screen;
  std::string csi;
  int state = 0;
  size_t asked = 0, answered = 0;
  size_t from = 0;  // where the next text is looked for
  Clock::time_point started{};
  bool ok = true;
  for (size_t s = 0; s < steps.size() && ok; ++s) {
    const auto deadline = Clock::now() + std::chrono::seconds(kTimeoutSeconds);
    for (;;) {
      const size_t at = screen.find(steps[s].text, from);
      if (at != std::string::npos) {
        from = at + steps[s].text.size();
        break;
      }
      if (Clock::now() > deadline) {
        ok = false;
        break;
      }
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) {
        ok = false;
        break;
      }
      AppendPlain(buffer, static_cast<size_t>(n), &screen, &state, &asked, &csi);
      for (; answered < asked; ++answered) {
        const std::string report = "\x1b[1;" + std::to_string(answered + 1) + "R";
        if (write(master, report.data(), report.size()) < 0) break;
      }
    }
    if (!ok) {
      std::fprintf(stderr, "server_keys: \"%s\" did not come; the screen ended with:\n%s\n", steps[s].text.c_str(),
                   screen.substr(screen.size() > 2000 ? screen.size() - 2000 : 0).c_str());
      break;
    }
    if (s == 0) started = Clock::now();
    if (!steps[s].keys.empty() && write(master, steps[s].keys.data(), steps[s].keys.size()) < 0) ok = false;
  }
  // The last keys end the program: it is read until it has ended (so it
  // never blocks on a full pty), and the time runs until then.
  if (!ok) kill(pid, SIGKILL);
  const auto deadline = Clock::now() + std::chrono::seconds(kTimeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "server_keys: the program did not end\n");
      kill(pid, SIGKILL);
      ok = false;
    }
    pollfd p{master, POLLIN, 0};
    char buffer[65536];
    if (poll(&p, 1, 5) > 0 && read(master, buffer, sizeof buffer) <= 0) {
      waitpid(pid, &status, 0);
      break;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  close(master);
  if (!ok) return 1;
  std::printf("%.5f\n", seconds);
  return 0;
}
