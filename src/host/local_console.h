// The local console: the screen model, the renderer that shows it on the
// program's own terminal (when there is one) and the local keyboard.
//
// A program draws into screen() only and calls Refresh() when it wants the
// terminal to catch up (before it waits, say). Keys are read without
// blocking: the program polls keyboardFd() with its other descriptors, then
// takes complete keys with PollKey(); a lone Esc completes only after
// NextKeyDeadlineMs(), which bounds the poll() time-out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/console_renderer.h"
#include "host/local_keyboard.h"
#include "host/screen_model.h"

namespace kesl::host {

class LocalConsole {
 public:
  // The model in memory only: no terminal, no keys.
  static std::unique_ptr<LocalConsole> Headless();
  // The console on the terminal at inFd/outFd (the program's own terminal,
  // not the caller line). Returns nullptr and *error when it is no terminal.
  static std::unique_ptr<LocalConsole> OnTerminal(int inFd, int outFd, std::string* error);
  // Gives a headless console its terminal; what the model holds is drawn at
  // once. Returns false and *error when it is no terminal or one is attached.
  bool AttachTerminal(int inFd, int outFd, std::string* error);
  ~LocalConsole();
  LocalConsole(const LocalConsole&) = delete;
  LocalConsole& operator=(const LocalConsole&) = delete;

  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }
  bool hasTerminal() const { return renderer_ != nullptr; }

  // Draws what changed and sounds bells written since; cheap when nothing did.
  void Refresh();
  // The local speaker: a bell on the terminal now (counted in the model).
  void Beep();

  // The descriptor to poll() for keys; -1 when headless, suspended, or when
  // the terminal has gone (end of input, hang-up).
  int keyboardFd() const;
  // Reads what the terminal has sent (never blocks) and returns the next
  // complete DOS key, if any. Mouse reports are skipped.
  std::optional<std::string> PollKey();
  // As PollKey, with mouse reports (for the server's toolkit).
  std::optional<LocalInput> PollInput();
  // Milliseconds until an unfinished key sequence completes by time-out (a
  // lone Esc), for the poll() time-out; -1 when none waits.
  int NextKeyDeadlineMs() const;
  // Sleeps in poll() until the terminal has sent something, a lone Esc
  // completes, a signal arrives or `maxMs` pass (negative: no limit).
  // Returns false at once when there are no keys to wait for (headless,
  // suspended, the terminal gone), or when the wait failed.
  bool WaitForKey(int maxMs);

  // Mouse reports on or off (off at start).
  void EnableMouse(bool on);
  // Bit 7 as bright background (the server) instead of blink (the door).
  void SetBrightBackgrounds(bool bright);

  // Hands the terminal to a child (the sysop's shell) and takes it back;
  // Resume repaints the whole screen from the model. No-ops when headless.
  void Suspend();
  void Resume();

 private:
  LocalConsole() = default;
  void ReadTerminal();

  ScreenModel screen_;
  std::unique_ptr<ConsoleRenderer> renderer_;
  KeyDecoder decoder_;
  int inFd_ = -1;
  bool suspended_ = false;
  bool keyboardGone_ = false;
  int bellsSounded_ = 0;
};

}  // namespace kesl::host
