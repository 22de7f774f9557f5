// A kit for the line editor's tests: KitFixture's headless console and fake
// clock, a caller line on a socketpair whose far end the test types into and
// that is read all the time (CallerEnd), and on request the local keyboard on a pty (the console's renderer
// draws there; a thread of the fixture reads and drops what it draws). The
// kit's parts are connected (status area, time check); the call is a local
// board call type, so an exit writes no drop file.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/kit_fixture.h"
#include "support/caller_end.h"

namespace kesl::testing {

class InputFixture {
 public:
  struct Options {
    bool remote = true;          // a caller line at 2400 bits per second
    bool localKeyboard = false;  // the local console on a pty
    int ansiLevel = 1;
  };
  explicit InputFixture(Options options);
  InputFixture() : InputFixture(Options{}) {}
  ~InputFixture();
  InputFixture(const InputFixture&) = delete;
  InputFixture& operator=(const InputFixture&) = delete;

  link::DoorKit& kit() { return base_->kit(); }
  host::ScreenModel& screen() { return base_->screen(); }
  host::FakeClock& clock() { return base_->clock(); }

  // Bytes from the caller's side of the line.
  void CallerTypes(std::string_view bytes);
  // Terminal bytes at the local keyboard ("\x1bOR" is F3); returns once the
  // door can read them.
  void SysopTypes(std::string_view bytes);
  // What reached the caller since the last call.
  std::string Sent();
  // The caller hangs up.
  void HangUp();

  // Runs action at every redraw of the status area, before it is drawn: the
  // line editor redraws when the clock's minute or the minutes left change,
  // so a test acts at given minutes of the fake clock.
  void OnRedraw(std::function<void()> action) { onRedraw_ = std::move(action); }
  // Steps run once each, in order, at the first redraw at or after their
  // second of the day (by the fake clock).
  struct Step {
    int second;
    std::function<void()> action;
  };
  void Script(std::vector<Step> steps);
  // InputLine; false when the door ended instead (DoorEnded).
  bool Input(std::string_view prompt, int newLines, int maxLen, int fg = 14);

  // Seconds since midnight of the fake clock, whole.
  int Now() const;
  // The screen rows 1-23 joined by "\n", trailing blanks removed.
  std::string Window1() const;

 private:
  std::unique_ptr<KitFixture> base_;
  std::function<void()> onRedraw_;
  std::unique_ptr<CallerEnd> caller_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

// Terminal keys of the local keyboard.
namespace keys {
inline constexpr char kF3[] = "\x1bOR";
inline constexpr char kF4[] = "\x1bOS";
inline constexpr char kF5[] = "\x1b[15~";
inline constexpr char kF7[] = "\x1b[18~";
inline constexpr char kF8[] = "\x1b[19~";
inline constexpr char kF10[] = "\x1b[21~";
inline constexpr char kAltX[] = "\x1bx";
inline constexpr char kAltN[] = "\x1bn";
inline constexpr char kEsc[] = "\x1b";
}  // namespace keys

}  // namespace kesl::testing
