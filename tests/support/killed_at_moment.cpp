/*
 * Runs the work in a forked child over a file system that counts moments, and reads from the wait
 * status how the child ended.
 */
#include "support/killed_at_moment.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace kesl::testing {

void KilledAtMoment::At() {
  // Counted from 0, two to a wrapped call: moment 3 is just after the second call.
  if (now_++ == moment_) kill(getpid(), SIGKILL);
}

KilledRun RunKilledAt(host::FileSystem& real, int moment, const std::function<void(host::FileSystem& files)>& work) {
  pid_t pid = fork();
  if (pid < 0) return KilledRun::kFailed;
  if (pid == 0) {
    alarm(60);  // a child that hangs ends as a failure
    KilledAtMoment files(real, moment);
    try {
      work(files);
    } catch (...) {
      // _exit skips the exit handlers and stdio buffers copied from the test process.
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return KilledRun::kFailed;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return KilledRun::kKilled;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? KilledRun::kFinished : KilledRun::kFailed;
}

}  // namespace kesl::testing
