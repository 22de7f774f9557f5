#include "screen/console_events.h"

#include <poll.h>

#include <cerrno>

namespace kesl::screen {

host::LocalInput ConsoleEvents::Next() {
  for (;;) {
    console_.Refresh();
    if (std::optional<host::LocalInput> input = console_.PollInput()) return *input;
    const int fd = console_.keyboardFd();
    if (fd < 0) throw InputClosed();
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, console_.NextKeyDeadlineMs()) < 0 && errno != EINTR) throw InputClosed();
  }
}

void ConsoleEvents::Show() { console_.Refresh(); }

}  // namespace kesl::screen
