/*
 * Passes the keys and the answer through the kit's shared CallState, so each call overwrites the
 * allowed keys and the answer of the one before.
 */
#include "door/door_input.h"

#include "host/ascii.h"
#include "link/input.h"
#include "text/fields.h"

namespace kesl::door {

std::string AskAt(Door& door, std::string_view prompt, int maxLen, int row, int col, int fg, std::string_view keys) {
  link::CallState& state = door.kit.state;
  state.allowedChars = std::string(keys);
  link::InputAt(door.kit, prompt, maxLen, row, col, fg, 0);
  state.inputBuffer = host::UpperCaseAscii(state.inputBuffer);
  return state.inputBuffer;
}

}  // namespace kesl::door
