/*
 * Runs a program inside a private tmux server and drives it through the tmux command line. Tmux
 * starts one client per call, waits for it and hands back its status and output, and the socket
 * name ties these calls to one server. The constructor starts that server and learns the program's
 * process number, which the end checks look up in /proc. The waits poll every 50 ms, and the
 * destructor kills the server and removes its configuration file.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace kesl::testing {

namespace {

std::string ReadAll(FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
  return text;
}

int NextSessionNumber() {
  static std::atomic<int> next{0};
  return ++next;
}

}  // namespace

// Returns the raw wait status, so 0 means a normal exit with code 0, and -1 means that tmux could
// not be started. The pointers in argv point into argvText, which must not change until the spawn
// is done.
int TmuxSession::Tmux(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> argvText = {"tmux", "-L", socket_};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A file takes output of any length, so waiting for the client before reading cannot block the
  // two on each other, as a full pipe would.
  FILE* out = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  if (output) *output = ReadAll(out);
  std::fclose(out);
  return status;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, const std::string& directory,
                         const std::vector<std::string>& environment)
    // A fresh name for every session: a server being killed may still hold an old one.
    : socket_("kesl-test-" + std::to_string(getpid()) + "-" + std::to_string(NextSessionNumber())) {
  // The pane (and its last screen) stays after the program ends.
  config_ = "/tmp/" + socket_ + ".conf";
  if (FILE* conf = std::fopen(config_.c_str(), "w")) {
    // Without the status line all 25 rows belong to the pane.
    std::fputs("set -g remain-on-exit on\nset -g status off\n", conf);
    std::fclose(conf);
  }
  std::vector<std::string> arguments = {"-f", config_, "new-session", "-d", "-x", "80", "-y", "25", "-c", directory};
  for (const std::string& e : environment) {
    arguments.push_back("-e");
    arguments.push_back(e);
  }
  arguments.insert(arguments.end(), command.begin(), command.end());
  // A server that could not start (a busy machine) is tried again.
  for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) {
    // After three failures pid_ stays at 0 or below, which ProgramEnded reports as ended, so the
    // waits for the end return at once.
    if (Tmux(arguments) != 0) continue;
    std::string pid;
    Tmux({"display", "-p", "#{pane_pid}"}, &pid);
    pid_ = std::atoi(pid.c_str());
  }
}

bool TmuxSession::ProgramEnded() const {
  if (pid_ <= 0) return true;
  // Gone, or a zombie: "pid (comm) S ...", the state after the last ')'.
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
  if (stat == nullptr) return true;
  std::string text = ReadAll(stat);
  std::fclose(stat);
  // The name in parentheses may itself hold a ')': in "12 (a) b) Z 1" only the last one is
  // followed by the state. Empty text, from a process that went away during the read, counts as
  // ended.
  size_t close = text.rfind(')');
  return close == std::string::npos || text.compare(close + 1, 2, " Z") == 0;
}

bool TmuxSession::WaitForEnd(int timeoutMs) const {
  // Only the pauses are counted, rounded up to 50 ms: a timeout of 120 sleeps three times. The
  // check after the loop covers the last pause, and a timeout of 0 still checks once.
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (ProgramEnded()) return true;
    timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return ProgramEnded();
}

void TmuxSession::CloseTerminal() const { Tmux({"kill-server"}); }

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  unlink(config_.c_str());
}

std::string TmuxSession::Capture(bool withEscapes) const {
  std::string text;
  std::vector<std::string> arguments = {"capture-pane", "-p"};
  if (withEscapes) arguments.push_back("-e");
  Tmux(arguments, &text);
  return text;
}

std::string TmuxSession::CaptureWithHistory() const {
  std::string text;
  // Starts 100 lines above the pane's top; text that scrolled farther away is not found.
  Tmux({"capture-pane", "-p", "-S", "-100"}, &text);
  return text;
}

bool TmuxSession::WaitFor(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (Capture().find(text) != std::string::npos) return true;
    timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return Capture().find(text) != std::string::npos;
}

bool TmuxSession::WaitForInHistory(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (CaptureWithHistory().find(text) != std::string::npos) return true;
    timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return CaptureWithHistory().find(text) != std::string::npos;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

}  // namespace kesl::testing
