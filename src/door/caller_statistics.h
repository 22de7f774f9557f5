// The caller statistics screen (main-menu key U): the sysop's KESLST.ANS
// carries the labels; ten values of the call are printed over it, in two
// columns on rows 6 to 10, and the caller ends the screen with Enter.
//
//   row  left (col 29, blue on grey)   right (col 71, red on grey)
//    6   userName                      nodeNumber
//    7   securityLevel                 portNumber
//    8   callClock                     networkMode
//    9   minutesLeft                   connectRate
//   10   byteLimit                     lockedRate
//
// Numbers stand in number text form without the leading blank. A value the
// drop-file reader did not fill is shown as it is (empty text, 0).
#pragma once

#include "door/door.h"

namespace kesl::door {

void ShowCallerStatistics(Door& door);

}  // namespace kesl::door
