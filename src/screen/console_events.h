// The toolkit's events from the local console: the screen model is drawn,
// then the program sleeps in poll() until the terminal sends a key or a
// mouse report (or a lone Esc times out). Show() draws it at once.
#pragma once

#include "host/local_console.h"
#include "screen/toolkit.h"

namespace kesl::screen {

class ConsoleEvents : public EventSource {
 public:
  explicit ConsoleEvents(host::LocalConsole& console) : console_(console) {}
  host::LocalInput Next() override;
  void Show() override;

 private:
  host::LocalConsole& console_;
};

}  // namespace kesl::screen
