// Draws a ScreenModel on a terminal with ncursesw's terminfo level.
//
// CP437 is shown as Unicode in a UTF-8 locale and as ASCII stand-ins in any
// other; 16 foregrounds on 8 backgrounds, attribute bit 7 as blink (the
// door's rule) or, with SetBrightBackgrounds, as the bright variant of the
// background (the server's toolkit). Only cells that differ from what the
// terminal shows are drawn.
//
// No alternate screen: when the program ends its last screen stays, as on
// DOS. The curses level (newterm, endwin) sends the description's smcup and
// rmcup unconditionally, so the renderer works one level down: it loads the
// terminal's description with setupterm and sends cursor moves, colors and
// text itself (tparm, tputs), and never sends smcup at all.
//
// The renderer reads nothing: the terminal's input belongs to the caller of
// poll(), who reads the raw bytes and feeds a KeyDecoder.
#pragma once

#include <memory>
#include <string>

#include "host/screen_model.h"

namespace kesl::host {

class ConsoleRenderer {
 public:
  // Starts drawing on the terminal at inFd/outFd (the descriptors stay the
  // caller's): raw mode, no echo, colors. Returns nullptr and *error when
  // the descriptor is no terminal or ncurses cannot use it.
  static std::unique_ptr<ConsoleRenderer> Start(int inFd, int outFd, std::string* error);
  ~ConsoleRenderer();  // Stop()
  ConsoleRenderer(const ConsoleRenderer&) = delete;
  ConsoleRenderer& operator=(const ConsoleRenderer&) = delete;

  // Draws what changed in the model since the last Draw and places the
  // cursor at the model's cursor; nothing is written when nothing changed.
  void Draw(const ScreenModel& model);
  // Forgets what is on the terminal, so the next Draw repaints everything.
  void Invalidate();
  // Sounds the terminal bell now.
  void Bell();
  // Bit 7 of an attribute as bright background instead of blink.
  void SetBrightBackgrounds(bool bright);
  // Mouse reports on (xterm button events in SGR 1006 form) or off.
  void EnableMouse(bool on);

  // Gives the terminal back as it was found (cooked mode, cursor visible,
  // colors reset), leaving the last screen on it and the cursor below the
  // drawn rows. Resume takes it back and repaints on the next Draw.
  void Suspend();
  void Resume();
  // Suspends for good; called by the destructor and, for a program that
  // ends without unwinding, at exit.
  void Stop();

  // Whether characters go out as UTF-8 (else as ASCII stand-ins).
  bool utf8() const;

 private:
  struct Impl;
  explicit ConsoleRenderer(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace kesl::host
