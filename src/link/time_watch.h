// The caller's time: minutes left, the 5/3/1-minute warnings and the time-up
// exit, minutes given back (a chat), and the carrier-watching wait.
//
// Clock values come from the seconds-since-midnight clock; "now" is its
// whole second and the minute of day its whole minute.
#pragma once

#include "link/door_kit.h"

namespace kesl::link {

// Minutes until endMinute; after endMinute passed without a check it reads
// 1439 and counts down again (endMinute + 1440 - minute of day). Once the
// clock has passed midnight since the log-on (logonClock), the minute of day
// counts from 1440 on, as endMinute does.
int MinutesLeft(DoorKit& kit);

// Exact equalities: a warning at 5, 3 and 1 minutes, once each in a row
// (warnState), and at 0 or less "time is up" and CloseDoor. A minute that no
// check sees has no warning. Prints with inWarning set.
void CheckTimeWarnings(DoorKit& kit, int minutes);

// Gives back the whole minutes since startSecond (a second of the day, the
// day before when it is later than now): endMinute and timeCredit grow.
void CreditElapsedTime(DoorKit& kit, double startSecond);

// Waits the seconds (fractions too, across midnight), sleeping in poll();
// a carrier lost meanwhile ends the door ("Carrier Dropped...").
void Delay(DoorKit& kit, double seconds);

}  // namespace kesl::link
