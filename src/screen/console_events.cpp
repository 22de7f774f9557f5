/*
 * Blocks until the local console has input, refreshing the screen before each poll, and throws
 * InputClosed when the wait fails.
 */
#include "screen/console_events.h"

namespace kesl::screen {

host::LocalInput ConsoleEvents::Next() {
  for (;;) {
    console_.Refresh();
    if (std::optional<host::LocalInput> input = console_.PollInput()) return *input;
    if (!console_.WaitForKey(-1)) throw InputClosed();
  }
}

void ConsoleEvents::Show() { console_.Refresh(); }

}  // namespace kesl::screen
