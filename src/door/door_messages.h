// The small helpers every door screen uses: messages that stand at a place
// for some seconds and vanish, the minutes left, the carrier test after a
// transfer, and a character search.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"

namespace kesl::door {

// text at row, col in light red on black; after seconds (> 0, the carrier
// watched meanwhile) it is erased again; with 0 it stays.
void ShowTimedMessage(Door& door, std::string_view text, double seconds, int row, int col);
// The same in green; text is emptied afterwards.
void ShowTimedNotice(Door& door, std::string& text, double seconds, int row, int col);
void ShowTimedNotice(Door& door, std::string&& text, double seconds, int row, int col);

// "< N min. left >" at row, col in light blue. Returns the minutes shown,
// which minutesLeft keeps for the caller statistics.
float ShowMinutesLeft(Door& door, int row, int col);

// True, with an error-log line, when a remote caller's carrier is gone.
[[nodiscard]] bool CheckCarrierAfterTransfer(Door& door);

// The position (from 1) of the n-th occurrence of ch in text; 0 when there are fewer.
int FindNthChar(std::string_view text, char ch, int n);

}  // namespace kesl::door

namespace kesl::door {

// A line for the sysop only: on the local screen, and kept for the end of
// the run (printed when the door has no screen of its own).
void LocalNotice(Door& door, const std::string& line);

}  // namespace kesl::door
