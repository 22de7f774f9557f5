/*
 * Runs a child program to its end and gathers its result, its output or its error text. RunChild
 * and RunChildFiltered both start it through Spawn and collect it through Wait; the filtered form
 * puts a pipe on the child's standard output and passes complete lines through the filter on their
 * way to stdio.out. ChildErrorOutput holds a nameless temporary file, and Lines reads it back as a
 * bounded list.
 */
#include "host/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kesl::host {

namespace {

constexpr std::size_t kBlock = 4096;

// Starts the child; its process id, or -1 with *startErrno set.
pid_t Spawn(const std::string& program, const std::vector<std::string>& argv, const ChildStdio& stdio,
            int* startErrno) {
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  // A negative descriptor in stdio stands for /dev/null.
  auto pick = [&](int fd) { return fd >= 0 ? fd : devNull; };

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 leaves the copies 0, 1 and 2 without close-on-exec, so they survive into the child while
  // the close-on-exec originals do not.
  posix_spawn_file_actions_adddup2(&actions, pick(stdio.in), 0);
  posix_spawn_file_actions_adddup2(&actions, pick(stdio.out), 1);
  posix_spawn_file_actions_adddup2(&actions, pick(stdio.err), 2);

  // The child starts with default signal handling (the door ignores SIGPIPE).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so it has to be reset by name; the mask is
  // inherited too and is emptied below.
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGHUP);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  // The pointers refer into argv's strings, which must outlive the posix_spawn call; the list ends
  // with a null pointer.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, and takes program as a path
  // without searching PATH.
  int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (devNull >= 0) close(devNull);
  if (error != 0) {
    *startErrno = error;
    return -1;
  }
  return pid;
}

// Waits for the child (a signal to the waiting program does not end the wait).
ChildResult Wait(pid_t pid) {
  ChildResult result;
  result.started = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives 137.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitStatus = 128 + WTERMSIG(status);
  return result;
}

void WriteAll(int fd, std::string_view bytes) {
  while (fd >= 0 && !bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the output is gone: the rest is dropped
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& argv, const ChildStdio& stdio) {
  ChildResult result;
  pid_t pid = Spawn(program, argv, stdio, &result.startErrno);
  return pid < 0 ? result : Wait(pid);
}

// Only standard output is filtered; the child's errors go straight to stdio.err. The pipe is read
// to its end before the wait, because a child blocked on a full pipe would never exit.
ChildResult RunChildFiltered(const std::string& program, const std::vector<std::string>& argv,
                             const ChildStdio& stdio, const OutputFilter& filter) {
  ChildResult result;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.startErrno = errno;
    return result;
  }
  ChildStdio through = stdio;
  through.out = pipeFds[1];
  pid_t pid = Spawn(program, argv, through, &result.startErrno);
  // While this write end stays open, the read below never sees end of file.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return result;
  }
  // The lines as they come; a line longer than a block goes on in pieces.
  std::string pending;
  char block[kBlock];
  for (;;) {
    ssize_t n = read(pipeFds[0], block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(block, static_cast<std::size_t>(n));
    std::size_t start = 0;
    // From "ab\r\ncd" the filter gets "ab", "ab" as filtered goes out with its CR LF, and "cd"
    // stays pending for the next read.
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view line(pending.data() + start, end - start);
      bool cr = !line.empty() && line.back() == '\r';
      if (cr) line.remove_suffix(1);
      WriteAll(stdio.out, filter(line) + (cr ? "\r\n" : "\n"));
    }
    pending.erase(0, start);
    // Keeps pending under one block between reads, so output without newlines cannot grow it
    // without bound.
    if (pending.size() >= kBlock) {
      WriteAll(stdio.out, pending);
      pending.clear();
    }
  }
  // A last line without a newline is filtered too, and none is added.
  if (!pending.empty()) WriteAll(stdio.out, filter(pending));
  close(pipeFds[0]);
  return Wait(pid);
}

ChildErrorOutput::ChildErrorOutput() {
  const char* dir = getenv("TMPDIR");
  std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  fd_ = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
  // For file systems without O_TMPFILE: mkostemp writes the real name into the string, and after
  // unlink the file lives only as long as its descriptors. If this fails as well, fd_ stays
  // negative and Lines returns nothing.
  std::string name = base + "/kesl-errors-XXXXXX";
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ >= 0) unlink(name.c_str());
}

ChildErrorOutput::~ChildErrorOutput() {
  if (fd_ >= 0) close(fd_);
}

std::vector<std::string> ChildErrorOutput::Lines() const {
  std::vector<std::string> lines;
  if (fd_ < 0) return lines;
  std::size_t more = 0;
  std::string line;
  auto end = [&] {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // Blank lines are neither kept nor counted in more.
    if (line.find_first_not_of(" \t") != std::string::npos) {
      if (lines.size() < kMaxLines) lines.push_back(line);
      else ++more;
    }
    line.clear();
  };
  char block[kBlock];
  off_t offset = 0;
  for (;;) {
    // pread leaves the file position alone, which duplicates of fd_ share, so reading does not
    // move where a writer continues.
    ssize_t n = pread(fd_, block, sizeof block, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    offset += n;
    for (ssize_t i = 0; i < n; ++i) {
      if (block[i] == '\n') {
        end();
      } else if (line.size() < kMaxLineLength) {
        line.push_back(block[i]);
      }
    }
  }
  // Takes in a last line without a newline; an empty one adds nothing.
  end();
  // This note comes on top of kMaxLines: one line too many gives kMaxLines + 1 entries, the last
  // being "(1 more line)".
  if (more > 0) lines.push_back("(" + std::to_string(more) + (more == 1 ? " more line)" : " more lines)"));
  return lines;
}

}  // namespace kesl::host
