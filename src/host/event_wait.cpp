#include "host/event_wait.h"

#include <poll.h>

#include "host/caller_line.h"
#include "host/caller_line_signals.h"
#include "host/clock.h"
#include "host/local_console.h"

namespace kesl::host {

namespace {

bool Ready(const pollfd* fd) { return fd != nullptr && fd->revents != 0; }

}  // namespace

WaitReady WaitForEvents(Clock& clock, const WaitSources& sources, int clockMs) {
  pollfd fds[4];
  nfds_t count = 0;
  auto add = [&](int fd, short events) -> pollfd* {
    if (fd < 0) return nullptr;
    fds[count] = pollfd{fd, events, 0};
    return &fds[count++];
  };
  pollfd* signal = sources.signals ? add(SignalWakeFd(), POLLIN) : nullptr;
  pollfd* sent = sources.line && sources.lineSent ? add(sources.line->sentFd(), POLLIN) : nullptr;
  // Without input asked for, the line is watched for its end only (no events asked).
  pollfd* line = sources.line ? add(sources.line->fd(), static_cast<short>(sources.callerInput ? POLLIN : 0)) : nullptr;
  pollfd* keyboard = sources.keyboard ? add(sources.keyboard->keyboardFd(), POLLIN) : nullptr;
  const int escMs = keyboard ? sources.keyboard->NextKeyDeadlineMs() : -1;

  // The Esc deadline is the terminal's real time; the rest is the clock's.
  clock.WaitForEvents([&](int timeoutMs) { return poll(fds, count, timeoutMs); }, clockMs, escMs);
  WaitReady ready{Ready(line), Ready(sent), Ready(keyboard), signal != nullptr && (signal->revents & POLLIN)};
  if (ready.signal) DrainSignalWake();
  return ready;
}

}  // namespace kesl::host
