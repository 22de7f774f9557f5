// The server's screen toolkit: windows, message boxes, list dialogs and the
// menu bar, drawn on the screen model and driven by keys and mouse events.
// Toolkit bundles what every operation needs: the screen, the source of
// events, the stack of open windows and the menu tables.
#pragma once

#include <stdexcept>
#include <string>

#include "host/local_keyboard.h"
#include "host/screen_model.h"
#include "screen/menu_tables.h"
#include "screen/window_stack.h"

namespace kesl::screen {

// A wrong argument to a toolkit operation: a programming error that ends
// the program with its message.
class ToolkitError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The sysop's terminal has gone (end of input): the program ends.
class InputClosed : public std::runtime_error {
 public:
  InputClosed() : std::runtime_error("the console's input has ended") {}
};

// Where keys and mouse events come from. Next() first shows the screen
// model on the terminal, then sleeps until an event arrives; it throws
// InputClosed when no event can come any more.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual host::LocalInput Next() = 0;
  // Shows the screen model on the terminal now, without waiting for an
  // event, so a line written before a long step is seen while it runs.
  // A source without a terminal has nothing to show.
  virtual void Show() {}
};

// The PC attribute of a toolkit color pair; a background above 7 sets bit
// 7, which the server's renderer shows as a bright background.
inline unsigned char ToolkitAttribute(int fg, int bg) {
  return static_cast<unsigned char>((fg & 15) | ((bg & 15) << 4));
}

struct Toolkit {
  Toolkit(host::ScreenModel& screenModel, EventSource& eventSource)
      : screen(screenModel), events(eventSource), windows(screenModel) {}

  host::ScreenModel& screen;
  EventSource& events;
  WindowStack windows;
  MenuTables menus;
  int pointerHidden = 0;  // HideMousePointer calls not yet matched by ShowMousePointer
};

// Once at start-up: no window is open.
void InitWindowTables(Toolkit& kit);

// Around direct screen output. The pointer is the terminal's own, so these
// only count; nothing else happens (as without a mouse driver).
void HideMousePointer(Toolkit& kit);
void ShowMousePointer(Toolkit& kit);

// The key (the whole DOS key) of an event, or "" for a mouse event.
inline const std::string& KeyOf(const host::LocalInput& input) {
  static const std::string none;
  return input.kind == host::LocalInput::Kind::kKey ? input.key : none;
}

// A left-button press (the toolkit acts on presses, not releases).
inline bool IsClick(const host::LocalInput& input) {
  return input.kind == host::LocalInput::Kind::kMouse && input.mouse.button == 1 && input.mouse.pressed &&
         !input.mouse.motion;
}

}  // namespace kesl::screen
