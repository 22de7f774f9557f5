/*
 * Turns the first 29 lines of a CALLINFO.BBS into the call's records and puts changed values back.
 * Reading and writing share one parser: the reader gives it the live records, while the writer
 * parses the file again into blank ones to learn what it now holds. The writer then has both sets
 * formatted through one table with an entry for each line, so a line is replaced only where the
 * two texts differ. Conversion errors gather in the line reader and end either path before records
 * or file change.
 */
#include "link/drop_callinfo.h"

#include <string>
#include <vector>

#include "link/drop_file.h"
#include "text/number_text.h"

namespace kesl::link {
namespace {

using C = CallerInfo;

// The rate code of line 2. A value above the codes is taken as the rate
// itself (a board that writes the rate), a negative one as code 0.
int32_t RateOfCode(int32_t code) {
  // The code is the index: 3 gives 9600 and 5 gives 38400, while 57600 passes through as it is and
  // -1 gives 2400.
  static constexpr int32_t kRates[] = {2400, 300, 1200, 9600, 19200, 38400};
  if (code >= 0 && code <= 5) return kRates[code];
  return code > 5 ? code : kRates[0];
}

int LastDigit(const std::string& value) {
  // Only the last character counts: "COM2" gives 2, while an empty value or one that ends in
  // anything but a digit gives 0.
  if (value.empty()) return 0;
  char c = value.back();
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The fields of a CALLINFO.BBS head under the reading conventions; records
// unchanged on an error.
DropFileResult ParseCallInfo(const std::string& path, const DropFileHead& head, CallerInfo* caller,
                             CallState* state) {
  DropFileLines in(path, head.lines);
  // Work goes on in copies, so that a bad number on a late line cannot leave the records half
  // filled.
  CallerInfo c = *caller;
  CallState s = *state;

  c.userName = in.Value(1);
  SplitNameKeepingBlank(c.userName, &c);
  s.baudRate = RateOfCode(in.Int32(2));
  s.connectRate = s.baudRate;
  c.city = FixedField(in.Whole(3), C::kCityWidth);
  c.securityLevel = in.Int16(4);
  s.minutesAtStart = in.Int32(5);
  s.ansiLevel = in.Value(6) == "COLOR" ? 1 : 0;
  c.password = FixedField(in.Value(7), C::kPasswordWidth);
  c.userRecord = in.Single(8);
  c.ciLine9 = in.Int16(9);
  c.callClock = FixedField(in.Value(10), C::kCallClockWidth);
  // Line 11 is not kept: the writer copies it.
  c.conferences = FixedField(in.Value(12), C::kConferencesWidth);
  c.ciLine13 = in.Int16(13);
  c.ciLine14 = in.Number(14);
  c.kBytesLimit = in.Number(15);
  c.dlKBytes = in.Number(16);
  c.homePhone = FixedField(in.Value(17), C::kHomePhoneWidth);
  c.lastDateOn = FixedField(in.Value(18), C::kLastDateOnWidth);
  // Any word but NOVICE counts as expert. The writer turns it into EXPERT on both sides of its
  // comparison, so an odd word in the file stays there until the flag changes.
  c.expertFlag = in.Value(19) == "NOVICE" ? "N" : "Y";
  c.defaultProtocol = FixedField(in.Value(20), C::kDefaultProtocolWidth);
  c.ciLine21 = FixedField(in.Value(21), C::kCiLine21Width);
  c.timesOn = in.Int16(22);
  c.pageLength = in.Int16(23);
  c.ciLine24 = in.Int16(24);
  c.uploads = in.Int16(25);
  c.downloads = in.Int16(26);
  s.dataBits = in.Value(27) == "7" ? 7 : 8;
  s.portNumber = LastDigit(in.Value(29));
  // Line 28 decides after line 29, so a local call keeps port 0.
  if (in.Value(28) == "LOCAL") {
    s.baudRate = 1;
    s.portNumber = 0;
    s.connectRate = 0;
  }
  s.pageBellFlag = false;
  s.callerAlarmFlag = false;

  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

using V = const DropValues&;

// Lines 1-29 as the door writes them; lines 2, 11 and 29 are the board's.
// Line 28 follows the connection the board reported: a lost carrier makes
// the call local for the kit (nothing more is sent) but not for the board.
const std::vector<LineFormat>& CallInfoFormats() {
  static const std::vector<LineFormat> formats = {
      [](V v) { return v.caller.userName; },
      nullptr,
      [](V v) { return TextField(v.caller.city, C::kCityWidth); },
      [](V v) { return NumberLine(v.caller.securityLevel); },
      [](V v) { return NumberLine(v.minutesLeft); },
      [](V v) -> std::string { return v.state.ansiLevel == 1 ? "COLOR" : "MONO"; },
      [](V v) { return TextField(v.caller.password, C::kPasswordWidth); },
      [](V v) { return NumberLineSingle(v.caller.userRecord); },
      [](V v) { return NumberLine(v.caller.ciLine9); },
      [](V v) { return TextField(v.caller.callClock, C::kCallClockWidth); },
      nullptr,
      [](V v) { return TextField(v.caller.conferences, C::kConferencesWidth); },
      [](V v) { return NumberLine(v.caller.ciLine13); },
      [](V v) { return NumberLineDouble(v.caller.ciLine14); },
      [](V v) { return NumberLineDouble(v.caller.kBytesLimit); },
      [](V v) { return NumberLineDouble(v.caller.dlKBytes); },
      [](V v) { return TextField(v.caller.homePhone, C::kHomePhoneWidth); },
      [](V v) { return TextField(v.caller.lastDateOn, C::kLastDateOnWidth); },
      [](V v) -> std::string { return v.caller.expertFlag == "N" ? "NOVICE" : "EXPERT"; },
      [](V v) { return TextField(v.caller.defaultProtocol, C::kDefaultProtocolWidth); },
      [](V v) { return TextField(v.caller.ciLine21, C::kCiLine21Width); },
      [](V v) { return NumberLine(v.caller.timesOn); },
      [](V v) { return NumberLine(v.caller.pageLength); },
      [](V v) { return NumberLine(v.caller.ciLine24); },
      [](V v) { return NumberLine(v.caller.uploads); },
      [](V v) { return NumberLine(v.caller.downloads); },
      [](V v) { return text::NumberText(v.state.dataBits); },  // a leading blank, no trailing one
      [](V v) -> std::string { return v.state.connectRate != 0 ? "REMOTE" : "LOCAL"; },
      nullptr,
  };
  return formats;
}

}  // namespace

DropFileResult ReadCallInfo(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kCallInfoLines, &head)) return error;
  return ParseCallInfo(config.dropFilePath, head, caller, state);
}

DropFileResult WriteCallInfo(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                             const CallState& state, int minutesLeft) {
  const std::string& path = config.dropFilePath;
  // Names the same eight fields that CallInfoFormats passes to TextField; one added there belongs
  // here too.
  if (auto error = RequireFilled(path, {{"city", &caller.city},
                                        {"password", &caller.password},
                                        {"callClock", &caller.callClock},
                                        {"conferences", &caller.conferences},
                                        {"homePhone", &caller.homePhone},
                                        {"lastDateOn", &caller.lastDateOn},
                                        {"defaultProtocol", &caller.defaultProtocol},
                                        {"ciLine21", &caller.ciLine21}}))
    return error;
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, path, kCallInfoLines, &head)) return error;
  CallerInfo readCaller;
  CallState readState;
  if (auto error = ParseCallInfo(path, head, &readCaller, &readState)) return error;
  const DropValues asRead{readCaller, readState, readState.minutesAtStart};
  const DropValues now{caller, state, minutesLeft};
  return WriteBackTextDropFile(files, path, head, CallInfoFormats(), asRead, now);
}

}  // namespace kesl::link

