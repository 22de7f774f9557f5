/*
 * Spawns the door and keeps its process id in pid_, where a positive value stands for a child not
 * yet collected by waitpid. Signal, WaitForExit and the destructor test it first. WaitForExit sets
 * it back to -1 once the child is collected, so a later Signal or the destructor cannot hit a
 * process that has since been given the same id.
 */
#include "support/door_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "support/scratch_dir.h"

extern char** environ;

namespace kesl::testing {

DoorProcess::DoorProcess(const std::filesystem::path& workDir, const std::vector<std::string>& arguments,
                         const std::filesystem::path& errorFile) {
  std::vector<std::string> args = arguments;
  const std::string door = std::string(KESL_BIN_DIR) + "/kesl";
  args.insert(args.begin(), door);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child inherits the directory current at the spawn, so the change comes first; a relative
  // errorFile is opened there too.
  CurrentDir inside(workDir);
  unsetenv("KESL_HOST");
  if (posix_spawn(&pid_, door.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

DoorProcess::~DoorProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool DoorProcess::Signal(int signal) const { return pid_ > 0 && kill(pid_, signal) == 0; }

int DoorProcess::WaitForExit(CallerPty& caller, int timeoutMs) {
  if (pid_ <= 0) return -1;
  int status = 0;
  // With WNOHANG waitpid gives 0 while the door runs, so pumping goes on. A time-out leaves pid_
  // set, and the destructor then kills the door.
  if (!caller.PumpUntil(timeoutMs, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kesl::testing
