/*
 * Shows a message in a window of its own and waits until a button is chosen by key or click. The
 * button texts are settled first, because their lengths decide whether the box fits; only then is
 * the window opened, the text printed and the buttons spread over the bottom edge. The answer is
 * the button's number from 1, or 0 when the box could not be shown or Escape found no Cancel
 * button.
 */
#include "screen/message_box.h"

#include <vector>

#include "host/ascii.h"
#include "screen/buttons.h"
#include "text/fields.h"

namespace kesl::screen {

namespace {

constexpr unsigned char kBoxAttr = 0x70;  // black on light grey
constexpr char kTab = '\t', kEnter = '\r', kSpace = ' ', kEscape = '\x1b';

// Empty parts are kept as blank lines: "a||b" gives three lines, and an empty text gives one.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return lines;
    start = bar + 1;
  }
}

// The first empty text ends the list, so b3 counts only when b2 is given, and an empty b1 leaves a
// lone OK. Row and column 1 are placeholders until Spread sets them.
std::vector<Button> ButtonsOf(const std::string& b1, const std::string& b2, const std::string& b3) {
  if (b1.empty()) return {Button{1, 1, "OK"}};
  std::vector<Button> buttons = {Button{1, 1, b1}};
  if (!b2.empty()) {
    buttons.push_back(Button{1, 1, b2});
    if (!b3.empty()) buttons.push_back(Button{1, 1, b3});
  }
  return buttons;
}

// Spreads the buttons evenly along window row `row` over innerWidth columns from column 1.
void Spread(std::vector<Button>& buttons, int row, int innerWidth) {
  int total = 0;
  for (const Button& b : buttons) total += b.width();
  const int n = static_cast<int>(buttons.size());
  // The division's remainder is split between the two ends: 40 columns and two buttons of 10 give
  // a gap of 6 with 2 left over, so the buttons start at columns 8 and 24.
  const int gap = (innerWidth - total) / (n + 1);
  int col = 1 + gap + (innerWidth - total - gap * (n + 1)) / 2;
  for (Button& b : buttons) {
    b.row = row;
    b.col = col;
    col += b.width() + gap;
  }
}

}  // namespace

int ShowMessageBox(Toolkit& kit, const std::string& text, int row1, int col1, int row2, int col2,
                   const std::string& button1, const std::string& button2, const std::string& button3) {
  std::vector<Button> buttons = ButtonsOf(button1, button2, button3);
  // A lone OK needs 3 + 2 + 7 = 12 columns; OK and Cancel need 25.
  int needed = 3;
  for (const Button& b : buttons) needed += static_cast<int>(b.text.size()) + 7;
  // Three rows are the least: two edges and one line of text. The full stack is tested here
  // because the result of Open below is not looked at.
  if (row1 <= 1 || row2 >= 26 || col1 <= 0 || col2 >= 81 || kit.windows.full() || row2 - row1 < 2 ||
      col2 - col1 + 1 < needed)
    return 0;

  // The box is drawn inside a borderless window over its whole area, so the
  // buttons can stand on its bottom edge.
  WindowFrame frame;
  frame.top = row1;
  frame.bottom = row2;
  frame.left = col1;
  frame.right = col2;
  frame.border = Border::kNone;
  frame.shadow = true;
  frame.textAttr = frame.frameAttr = frame.titleAttr = kBoxAttr;
  kit.windows.Open(frame);
  const int rows = row2 - row1 + 1;
  const int cols = col2 - col1 + 1;
  kit.windows.DrawBox(1, 1, rows, cols, kBoxAttr);
  const int innerWidth = cols - 2;

  // Every line centred (the server always asks for centred text).
  std::vector<std::string> lines = SplitLines(text);
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows - 2; ++i) {
    const std::string line = lines[static_cast<size_t>(i)].substr(0, static_cast<size_t>(innerWidth));
    kit.windows.Print(i + 2, 2 + (innerWidth - static_cast<int>(line.size())) / 2, line, kBoxAttr);
  }
  Spread(buttons, rows, innerWidth);
  // Spread counted from the first column inside the box.
  for (Button& b : buttons) ++b.col;  // past the left edge

  const int count = static_cast<int>(buttons.size());
  int focus = 0;
  // Negative means undecided, since 0 is already an answer.
  int answer = -1;
  while (answer < 0) {
    for (int i = 0; i < count; ++i) DrawButton(kit.windows, buttons[static_cast<size_t>(i)], i == focus, i == focus);
    host::LocalInput input = kit.events.Next();
    if (IsClick(input)) {
      for (int i = 0; i < count; ++i)
        if (ButtonHit(kit.windows, buttons[static_cast<size_t>(i)], input.mouse)) answer = i + 1;
      continue;
    }
    const std::string& key = KeyOf(input);
    if (key == std::string(1, kTab)) {
      focus = (focus + 1) % count;
    } else if (key == host::ExtendedKey(host::scan::kShiftTab)) {
      // Adding count first keeps the remainder from going negative: from button 0 of 3 this gives
      // 2.
      focus = (focus + count - 1) % count;
    } else if (key == std::string(1, kEnter) || key == std::string(1, kSpace)) {
      answer = focus + 1;
    } else if (key == std::string(1, kEscape)) {
      answer = 0;
      for (int i = 0; i < count; ++i)
        if (host::UpperCaseAscii(buttons[static_cast<size_t>(i)].text) == "CANCEL") answer = i + 1;
    }
  }
  kit.windows.Close();
  return answer;
}

}  // namespace kesl::screen
