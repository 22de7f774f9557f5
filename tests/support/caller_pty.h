// The caller's side of a door run: a pty whose slave the host map gives the
// door as its COM port, and a real terminal emulator fed with all the door
// sends to it (its answers, such as cursor position reports, go back).
#pragma once

#include <functional>
#include <string>

#include "support/vterm_screen.h"

namespace kesl::testing {

class CallerPty {
 public:
  // utf8: the caller's terminal reads UTF-8.
  explicit CallerPty(bool utf8 = false);
  ~CallerPty();
  CallerPty(const CallerPty&) = delete;
  CallerPty& operator=(const CallerPty&) = delete;

  // The slave's path, for the COM port entry of the host map.
  const std::string& slavePath() const { return slave_; }
  const VtermScreen& screen() const { return screen_; }
  // Everything received so far.
  const std::string& received() const { return received_; }

  // Feeds what the door sends to the terminal until done() holds (true), or for timeoutMs (false).
  bool PumpUntil(int timeoutMs, const std::function<bool()>& done);
  // Until `text` is on the caller's screen; with no text, simply for timeoutMs (true).
  bool Pump(int timeoutMs, const std::string& text = "");
  // The caller types; false when the bytes could not be written.
  bool Type(const std::string& bytes);
  // The caller hangs up.
  void HangUp();

 private:
  int master_ = -1;
  std::string slave_;
  VtermScreen screen_;
  std::string received_;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool hadValue_ = false;
  std::string saved_;
};

}  // namespace kesl::testing
