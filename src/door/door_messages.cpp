/*
 * Shows short messages on the caller's screen, reports a lost carrier and prints notices for the
 * sysop. The timed forms differ in colour and in clearing their text, and share ShowTimed for
 * printing, waiting and erasing.
 */
#include "door/door_messages.h"

#include "door/door_logs.h"
#include "link/output.h"
#include "link/time_watch.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

void ShowTimed(Door& door, std::string_view text, double seconds, int row, int col, int fg) {
  link::PrintAt(door.kit, text, row, col, fg, 0);
  if (seconds <= 0) return;
  link::Delay(door.kit, seconds);
  // The erase runs from the cursor back to col, so the cursor is first put behind the text: 13
  // characters at column 63 put it at 76.
  link::Locate(door.kit, row, col + static_cast<int>(text.size()));
  link::EraseToColumn(door.kit, col);
}

}  // namespace

void ShowTimedMessage(Door& door, std::string_view text, double seconds, int row, int col) {
  ShowTimed(door, text, seconds, row, col, 12);
}

void ShowTimedNotice(Door& door, std::string& text, double seconds, int row, int col) {
  ShowTimed(door, text, seconds, row, col, 2);
  text.clear();
}

void ShowTimedNotice(Door& door, std::string&& text, double seconds, int row, int col) {
  // A named string is an lvalue, so the call below picks the other overload instead of this one
  // again.
  std::string notice = std::move(text);
  ShowTimedNotice(door, notice, seconds, row, col);
}

float ShowMinutesLeft(Door& door, int row, int col) {
  const float minutes = static_cast<float>(link::MinutesLeft(door.kit));
  door.call.minutesLeft = minutes;
  link::PrintAt(door.kit, "<" + text::NumberTextSingle(minutes) + " min. left >", row, col, 9, 0);
  return minutes;
}

bool CheckCarrierAfterTransfer(Door& door) {
  if (link::CarrierPresent(door.kit) || door.kit.state.connectRate <= 1) return false;
  LogDoorError(door, "User Dropped Carrier.");
  return true;
}

// In "a-b-c" the second '-' is at index 3, so 4 is returned; an n below 1 gives 0.
int FindNthChar(std::string_view text, char ch, int n) {
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ch && ++seen == n) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace kesl::door

namespace kesl::door {

void LocalNotice(Door& door, const std::string& line) {
  link::SetLocalColor(door.kit, 12, 0);
  link::LocalPrint(door.kit, line, 1);
  door.kit.startupMessages.push_back(line);
}

}  // namespace kesl::door
