// The sysop's chat with the caller. It runs inside the line editor: F10 at
// the local keyboard starts it at any prompt, Esc ends it, and then the
// interrupted prompt is shown again with what the caller had typed so far.
#pragma once

#include <string>

#include "link/door_kit.h"

namespace kesl::link {

// What InputLine keeps while a chat runs: the flag, the second of day it
// began, and the input's buffer, maxLen and key set from before it.
struct ChatSession {
  bool active = false;
  double startSecond = 0;
  std::string savedBuffer;
  std::string savedAllowedChars;
  int savedMaxLen = 0;
};

// "Sysop started chat at hh:mm" and the greeting, which becomes the first
// chat line's text; maxLen 0 and every character code 1-255 until the end.
void StartChat(DoorKit& kit, ChatSession& chat, int& maxLen);
// "Sysop ended chat at hh:mm"; key set, maxLen and the typed input come back
// and the chat's whole minutes are given back to the caller.
void EndChat(DoorKit& kit, ChatSession& chat, int& maxLen);
// The color of a chat character, before its echo: the caller's in inputFg,
// the sysop's in light green, on currentBg.
void SelectChatColor(DoorKit& kit, bool fromLocalKeyboard);
// At column 79: the last word of the line (after its last blank) is rubbed
// out and carried to a new line. A line without a blank is ended where it
// is, so that the chat goes on with an empty line.
void ChatWordWrap(DoorKit& kit);

}  // namespace kesl::link
