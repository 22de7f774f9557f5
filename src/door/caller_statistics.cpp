#include "door/caller_statistics.h"

#include <string>

#include "door/door_input.h"
#include "link/display_file.h"
#include "link/output.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

// The number text form without its leading blank.
std::string Bare(std::string numberText) {
  if (!numberText.empty() && numberText[0] == ' ') numberText.erase(0, 1);
  return numberText;
}

std::string Bare(long long n) { return Bare(text::NumberText(n)); }

// The values are the call's data (the caller's name among them): shown as they are.
void PrintValues(Door& door, int row, const std::string& left, const std::string& right) {
  link::PrintAt(door.kit, link::Literal(left), row, 29, 1, 7);
  link::PrintAt(door.kit, link::Literal(right), row, 71, 4, 7);
}

}  // namespace

void ShowCallerStatistics(Door& door) {
  link::DoorKit& kit = door.kit;
  kit.state.inputBuffer.clear();
  link::DisplayFile(kit, "KESLST.ANS");
  PrintValues(door, 6, kit.caller.userName, Bare(kit.state.nodeNumber));
  PrintValues(door, 7, Bare(kit.caller.securityLevel), Bare(kit.state.portNumber));
  PrintValues(door, 8, kit.caller.callClock, Bare(kit.config.networkMode ? 1 : 0));
  PrintValues(door, 9, Bare(text::NumberTextSingle(door.call.minutesLeft)), Bare(kit.state.connectRate));
  PrintValues(door, 10, Bare(door.call.byteLimit), Bare(kit.config.lockedRate));
  AskAt(door, "", 0, 13, 10, 4, "");  // no key but Enter
}

}  // namespace kesl::door
