// The date and time text forms the system prints and stores
// (DATE$ and TIME$ of the old BASIC).
#pragma once

#include <string>

namespace kesl::text {

// "MM-DD-YYYY", each part with leading zeros: (2026, 3, 7) -> "03-07-2026".
std::string DateText(int year, int month, int day);

// "HH:MM:SS", each part with leading zeros: (9, 5, 0) -> "09:05:00".
std::string TimeText(int hour, int minute, int second);

}  // namespace kesl::text
