/*
 * Draws a button as a single string and tests mouse events against the same cells, so the face
 * built here and Button::width have to agree.
 */
#include "screen/buttons.h"

#include "screen/toolkit.h"

namespace kesl::screen {

namespace {
constexpr int kButtonFore = 0, kButtonBack = 2;  // black on green
constexpr int kFocusFore = 15;                   // bright white on green
constexpr char kDefaultLeft = '\x10', kDefaultRight = '\x11';  // ► ◄
}  // namespace

void DrawButton(WindowStack& windows, const Button& button, bool focused, bool isDefault) {
  // The frame adds two cells on each side: "OK" becomes "[ OK ]", 6 cells, as width() counts.
  const std::string face = std::string(1, isDefault ? kDefaultLeft : '[') + " " + button.text + " " +
                           std::string(1, isDefault ? kDefaultRight : ']');
  windows.Print(button.row, button.col, face, ToolkitAttribute(focused ? kFocusFore : kButtonFore, kButtonBack));
}

bool ButtonHit(const WindowStack& windows, const Button& button, const host::MouseEvent& mouse) {
  if (windows.depth() == 0) return false;
  const int row = windows.ScreenRow(button.row);
  const int col = windows.ScreenCol(button.col);
  // The right edge is exclusive: 6 cells from column 10 take 10 to 15.
  return mouse.row == row && mouse.col >= col && mouse.col < col + button.width();
}

}  // namespace kesl::screen
