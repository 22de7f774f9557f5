// SIGHUP is the caller hanging up: its handler only sets a flag and wakes
// the lines' writer threads through an eventfd (both async-signal-safe).
// SIGTERM and SIGINT ask the program to end the call: their handler only
// keeps the signal, which the program looks at when its waits end; the line
// goes on meanwhile. All three also wake a program's wait through a second
// eventfd (SignalWakeFd), whichever thread the kernel handed the signal to.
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
std::atomic<int> endSignal{0};  // the first SIGTERM or SIGINT
std::atomic<int> wakeFd{-1};
std::atomic<int> signalWakeFd{-1};  // for the program's own waits; drained by them
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void Post(const std::atomic<int>& target) {
  int fd = target.load();
  if (fd >= 0) {
    std::uint64_t one = 1;
    ssize_t ignored = write(fd, &one, sizeof one);
    (void)ignored;
  }
}

void Wake() { Post(wakeFd); }

void OpenSignalWake() {
  static std::once_flag once;
  std::call_once(once, [] { signalWakeFd.store(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); });
}

extern "C" void OnHangUp(int) {
  int savedErrno = errno;
  hangUp.store(true);
  Wake();
  Post(signalWakeFd);
  errno = savedErrno;
}

extern "C" void OnEndRequest(int signal) {
  int savedErrno = errno;
  int none = 0;
  endSignal.compare_exchange_strong(none, signal);
  Post(signalWakeFd);
  errno = savedErrno;
}

}  // namespace

void InstallLineSignals() {
  static std::once_flag once;
  OpenSignalWake();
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

void InstallEndSignals() {
  static std::once_flag once;
  OpenSignalWake();
  std::call_once(once, [] {
    struct sigaction onEnd {};
    onEnd.sa_handler = OnEndRequest;
    sigemptyset(&onEnd.sa_mask);
    onEnd.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &onEnd, nullptr);
    sigaction(SIGINT, &onEnd, nullptr);
  });
}

bool HangUpReceived() { return hangUp.load(); }

std::string EndSignalReceived() {
  switch (endSignal.load()) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "";
  }
}

int SignalWakeFd() { return signalWakeFd.load(); }

void DrainSignalWake() {
  int fd = signalWakeFd.load();
  if (fd >= 0) {
    std::uint64_t count = 0;
    ssize_t ignored = read(fd, &count, sizeof count);
    (void)ignored;
  }
}

void ClearHangUpForTesting() {
  hangUp.store(false);
  endSignal.store(0);
  DrainSignalWake();
  int fd = wakeFd.load();
  if (fd >= 0) {
    std::uint64_t count = 0;
    ssize_t ignored = read(fd, &count, sizeof count);
    (void)ignored;
  }
}

int HangUpWakeFd() { return wakeFd.load(); }

}  // namespace kesl::host
