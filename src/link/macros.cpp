/*
 * Turns a macro name into text through two overloads. The const one only looks things up, first in
 * a table of fixed-width caller fields, then in a chain of comparisons. The other carries out the
 * four action names itself and hands every other name to the const one.
 */
#include "link/macros.h"

#include <cmath>
#include <cstddef>

#include "link/drop_file.h"
#include "link/output.h"
#include "link/text_function.h"
#include "link/time_watch.h"
#include "text/dates.h"
#include "text/number_text.h"

namespace kesl::link {

namespace {

using Fixed = std::string CallerInfo::*;

// The pointer to member lets one loop serve all the table's fields. The width must be the field's
// own constant, since FixedField shows the value at that width.
struct FixedMacro {
  std::string_view name;
  Fixed field;
  std::size_t width;
};

constexpr FixedMacro kFixedMacros[] = {
    {"@CITY@", &CallerInfo::city, CallerInfo::kCityWidth},
    {"@DATAPHONE@", &CallerInfo::dataPhone, CallerInfo::kDataPhoneWidth},
    {"@HOMEPHONE@", &CallerInfo::homePhone, CallerInfo::kHomePhoneWidth},
    {"@EXPDATE@", &CallerInfo::expDate, CallerInfo::kExpDateWidth},
    {"@LASTDATEON@", &CallerInfo::lastDateOn, CallerInfo::kLastDateOnWidth},
    {"@LASTTIMEON@", &CallerInfo::lastTimeOn, CallerInfo::kLastTimeOnWidth},
};

// The reals of CallerInfo in number form.
std::string Real(double x) { return text::NumberTextDouble(x); }

}  // namespace

std::string ExpandMacro(const DoorKit& kit, std::string_view macro) {
  const CallerInfo& caller = kit.caller;
  const CallState& state = kit.state;
  for (const FixedMacro& fixed : kFixedMacros)
    if (macro == fixed.name) return FixedField(caller.*fixed.field, fixed.width);

  if (macro == "@BYTESLEFT@") return Real(caller.bytesLeft);
  if (macro == "@BYTELIMIT@") return Real(caller.kBytesLimit);
  if (macro == "@DLBYTES@") return Real(caller.dlKBytes);
  if (macro == "@UPBYTES@") return Real(caller.upBytes);
  // Whole kilobytes, cut toward zero: 2047 bytes left give 1.
  if (macro == "@KBLEFT@") return Real(std::trunc(caller.bytesLeft / 1024));
  if (macro == "@DLFILES@") return text::NumberText(caller.downloads);
  if (macro == "@UPFILES@") return text::NumberText(caller.uploads);
  if (macro == "@NUMTIMESON@") return text::NumberText(caller.timesOn);
  if (macro == "@SECURITY@") return text::NumberText(caller.securityLevel);
  if (macro == "@NODE@") return text::NumberText(state.nodeNumber);
  if (macro == "@MINLEFT@" || macro == "@TIMELEFT@") {
    // MinutesLeft only reads the clock and endMinute.
    return text::NumberText(MinutesLeft(const_cast<DoorKit&>(kit)));
  }
  if (macro == "@FIRST@") return NameCase(caller.firstName);
  if (macro == "@FIRSTU@") return caller.firstName;
  if (macro == "@USER@") return caller.userName;
  if (macro == "@BOARDNAME@") return kit.config.boardName;
  if (macro == "@SYSDATE@" || macro == "@SYSTIME@") {
    // One clock reading serves either macro; the time keeps its first five characters, which drops
    // the seconds.
    const host::DateTime now = kit.clock.Now();
    if (macro == "@SYSDATE@") return text::DateText(now.year, now.month, now.day);
    return text::TimeText(now.hour, now.minute, now.second).substr(0, 5);
  }
  // An unknown name ends here, and PrintCoded then shows nothing in its place.
  return "";
}

std::string ExpandMacro(DoorKit& kit, std::string_view macro) {
  if (macro == "@BEEP@") {
    Beep(kit);
  } else if (macro == "@CLS@") {
    ClearScreen(kit);
  } else if (macro == "@MORE@") {
    MorePrompt(kit);
  } else if (macro == "@WAIT@") {
    PressKeyPrompt(kit);
  } else {
    // The cast picks the const overload; without it this call would choose the non-const one again
    // and recurse without end.
    return ExpandMacro(static_cast<const DoorKit&>(kit), macro);
  }
  // The action has already done its own output at this point of the text, so nothing is left to
  // insert.
  return "";
}

}  // namespace kesl::link
