/*
 * Switches a line input that is under way into a chat and back. StartChat parks the input's
 * buffer, length limit and key set in the ChatSession and EndChat restores them, so the two belong
 * in pairs on the same session. In between, the input buffer holds the current chat line, which
 * ChatWordWrap breaks at its last blank.
 */
#include "link/chat.h"

#include <cmath>

#include "link/output.h"
#include "link/time_watch.h"
#include "text/dates.h"

namespace kesl::link {

namespace {

constexpr int kSysopColor = 10;

std::string ClockText(DoorKit& kit) {
  host::DateTime now = kit.clock.Now();
  return text::TimeText(now.hour, now.minute, 0).substr(0, 5);
}

}  // namespace

void StartChat(DoorKit& kit, ChatSession& chat, int& maxLen) {
  CallState& state = kit.state;
  NewLines(kit, 3);
  PrintLine(kit, "Sysop started chat at " + ClockText(kit), 0, 1, 15);
  NewLines(kit, 1);
  const std::string sysop = ". This is " + kit.config.sysopFirst + " " + kit.config.sysopLast + ". ";
  PrintLine(kit, "Hello, " + Literal(kit.caller.userName) + sysop, 0, 0, kSysopColor);
  // Built without Literal, since ChatWordWrap applies it when it prints text from the buffer
  // again.
  const std::string greeting = "Hello, " + kit.caller.userName + sysop;
  // This must come before the greeting replaces the buffer. A second start without an end between
  // would save chat text over the caller's input.
  chat.savedBuffer = state.inputBuffer;
  state.inputBuffer = greeting;  // word wrap sees the whole first line
  chat.savedMaxLen = maxLen;
  chat.savedAllowedChars = state.allowedChars;
  maxLen = 0;
  state.allowedChars = CallState::AllCharacterCodes();
  chat.active = true;
  chat.startSecond = std::floor(kit.clock.SecondsSinceMidnight());
}

void EndChat(DoorKit& kit, ChatSession& chat, int& maxLen) {
  CallState& state = kit.state;
  chat.active = false;
  NewLines(kit, 3);
  PrintLine(kit, "Sysop ended chat at " + ClockText(kit), 0, 1, 15);
  state.inputBuffer.clear();
  NewLines(kit, 2);
  state.allowedChars = chat.savedAllowedChars;
  maxLen = chat.savedMaxLen;
  CreditElapsedTime(kit, chat.startSecond);
  // The typed input returns last, after the closing lines and the time credit have run with an
  // empty buffer.
  state.inputBuffer = chat.savedBuffer;
}

void SelectChatColor(DoorKit& kit, bool fromLocalKeyboard) {
  std::string ansi;
  SetColor(kit, ansi, fromLocalKeyboard ? kSysopColor : kit.state.inputFg, kit.state.currentBg);
  SendRemote(kit, ansi);
}

void ChatWordWrap(DoorKit& kit) {
  std::string& buffer = kit.state.inputBuffer;
  size_t blank = buffer.rfind(' ');
  if (blank == std::string::npos) {
    // No word to carry: the line ends here, or the cursor would stay in column 79.
    buffer.clear();
    NewLines(kit, 1);
    return;
  }
  // With "see you tomor" the last blank is at index 7, so the call gets 8 and "tomor" moves to the
  // next line.
  EraseToColumn(kit, static_cast<int>(blank) + 1);
  NewLines(kit, 1);
  // When the blank is the last character, substr starts at the end and the new line begins empty.
  buffer = buffer.substr(blank + 1);
  PrintLine(kit, Literal(buffer), 0, 0, -5);  // what was typed, as it was typed
}

}  // namespace kesl::link
