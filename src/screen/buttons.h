// Command buttons inside the top window: "[ text ]" in the button colors,
// the focused one highlighted, the default one marked with ► ◄ in place of
// its brackets.
#pragma once

#include <string>

#include "host/local_keyboard.h"
#include "screen/window_stack.h"

namespace kesl::screen {

struct Button {
  int row = 1, col = 1;  // window coordinates of its first cell
  std::string text;
  int width() const { return static_cast<int>(text.size()) + 4; }
};

void DrawButton(WindowStack& windows, const Button& button, bool focused, bool isDefault);
// Whether a mouse event lies on the button (top window).
bool ButtonHit(const WindowStack& windows, const Button& button, const host::MouseEvent& mouse);

}  // namespace kesl::screen
