// SIGHUP is the caller hanging up: the handler only sets a flag and wakes the
// lines' writer threads through an eventfd (both async-signal-safe).
#include "host/caller_line_signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "host/caller_line.h"

namespace kesl::host {
namespace {

std::atomic<bool> hangUp{false};
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void OnHangUp(int) {
  int savedErrno = errno;
  hangUp.store(true);
  int fd = wakeFd.load();
  if (fd >= 0) {
    std::uint64_t one = 1;
    ssize_t ignored = write(fd, &one, sizeof one);
    (void)ignored;
  }
  errno = savedErrno;
}

}  // namespace

void InstallLineSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    wakeFd.store(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    struct sigaction onHangUp {};
    onHangUp.sa_handler = OnHangUp;
    sigemptyset(&onHangUp.sa_mask);
    onHangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &onHangUp, nullptr);
  });
}

bool HangUpReceived() { return hangUp.load(); }

void ClearHangUpForTesting() {
  hangUp.store(false);
  int fd = wakeFd.load();
  if (fd >= 0) {
    std::uint64_t count = 0;
    ssize_t ignored = read(fd, &count, sizeof count);
    (void)ignored;
  }
}

int HangUpWakeFd() { return wakeFd.load(); }

}  // namespace kesl::host
