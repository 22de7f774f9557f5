#include "link/drop_door_sys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "link/drop_file.h"

namespace kesl::link {
namespace {

using C = CallerInfo;

bool YesFlag(const std::string& value) { return value == "Y"; }
const char* YesNo(bool flag) { return flag ? "Y" : "N"; }

// Line 20. Any ANSI level but 0 is graphics, and 0 with other data bits
// than 7 is "NG", so that a line is always written and the rest keep their numbers.
const char* GraphicsCode(int ansiLevel, int dataBits) {
  // Level 2 gives GR whatever the data bits are; level 0 gives 7E with 7 bits and NG with 8.
  if (ansiLevel != 0) return "GR";
  return dataBits == 7 ? "7E" : "NG";
}

// The fields of a DOOR.SYS head under the reading conventions; records
// unchanged on an error.
DropFileResult ParseDoorSys(const std::string& path, const DropFileHead& head, CallerInfo* caller,
                            CallState* state) {
  DropFileLines in(path, head.lines);
  CallerInfo c = *caller;
  CallState s = *state;

  bool local = PortFromDevice(in.Value(1), &s);
  s.connectRate = in.Int32(2);
  if (!local) s.baudRate = s.connectRate;
  s.dataBits = in.Int32(3);
  s.nodeNumber = in.Int32(4);
  if (!local && in.Value(5) == "Y") s.baudRate = 19200;
  s.displayFlag = YesFlag(in.Value(6));
  s.printerFlag = YesFlag(in.Value(7));
  s.pageBellFlag = YesFlag(in.Value(8));
  s.callerAlarmFlag = YesFlag(in.Value(9));
  c.userName = in.Value(10);
  SplitNameKeepingBlank(c.userName, &c);
  c.city = FixedField(in.Whole(11), C::kCityWidth);
  c.homePhone = FixedField(in.Value(12), C::kHomePhoneWidth);
  c.dataPhone = FixedField(in.Value(13), C::kDataPhoneWidth);
  c.password = FixedField(in.Value(14), C::kPasswordWidth);
  c.securityLevel = in.Int16(15);
  c.timesOn = in.Int16(16);
  c.lastDateOn = FixedField(in.Value(17), C::kLastDateOnWidth);
  s.minutesAtStart = in.Int32(19);  // line 18, the seconds left, is not used
  s.ansiLevel = in.Value(20) == "GR" ? 1 : 0;
  c.pageLength = in.Int16(21);
  c.expertFlag = FixedField(in.Value(22), C::kExpertFlagWidth);
  c.conferences = FixedField(in.Value(23), C::kConferencesWidth);
  c.conferenceExited = in.Int16(24);
  c.expirationDate = FixedField(in.Value(25), C::kExpirationDateWidth);
  c.userRecord = in.Single(26);
  c.defaultProtocol = FixedField(in.Value(27), C::kDefaultProtocolWidth);
  c.uploads = in.Int16(28);
  c.downloads = in.Int16(29);
  c.dlKBytes = in.Number(30);
  c.kBytesLimit = in.Number(31);

  // The reader is asked once for the errors of the reads above; until then only the copies have
  // changed.
  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

using V = const DropValues&;

// Lines 1-31 as the door writes them. Lines 1-5 are the board's (its port,
// rates and node) and stay as found.
const std::vector<LineFormat>& DoorSysFormats() {
  static const std::vector<LineFormat> formats = {
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      [](V v) -> std::string { return YesNo(v.state.displayFlag); },
      [](V v) -> std::string { return YesNo(v.state.printerFlag); },
      [](V v) -> std::string { return YesNo(v.state.pageBellFlag); },
      [](V v) -> std::string { return YesNo(v.state.callerAlarmFlag); },
      [](V v) { return v.caller.userName; },
      [](V v) { return TextField(v.caller.city, C::kCityWidth); },
      [](V v) { return TextField(v.caller.homePhone, C::kHomePhoneWidth); },
      [](V v) { return TextField(v.caller.dataPhone, C::kDataPhoneWidth); },
      [](V v) { return TextField(v.caller.password, C::kPasswordWidth); },
      [](V v) { return NumberLine(v.caller.securityLevel); },
      [](V v) { return NumberLine(v.caller.timesOn); },
      [](V v) { return TextField(v.caller.lastDateOn, C::kLastDateOnWidth); },
      [](V v) { return NumberLine(v.secondsLeft); },
      [](V v) { return NumberLine(v.minutesLeft); },
      [](V v) -> std::string { return GraphicsCode(v.state.ansiLevel, v.state.dataBits); },
      [](V v) { return NumberLine(v.caller.pageLength); },
      [](V v) { return TextField(v.caller.expertFlag, C::kExpertFlagWidth); },
      [](V v) { return TextField(v.caller.conferences, C::kConferencesWidth); },
      [](V v) { return NumberLine(v.caller.conferenceExited); },
      [](V v) { return TextField(v.caller.expirationDate, C::kExpirationDateWidth); },
      [](V v) { return NumberLineSingle(v.caller.userRecord); },
      [](V v) { return TextField(v.caller.defaultProtocol, C::kDefaultProtocolWidth); },
      [](V v) { return NumberLine(v.caller.uploads); },
      [](V v) { return NumberLine(v.caller.downloads); },
      [](V v) { return NumberLineDouble(v.caller.dlKBytes); },
      [](V v) { return NumberLineDouble(v.caller.kBytesLimit); },
  };
  return formats;
}

// The seconds left of line 18 as a whole number the number form can hold.
long long SecondsOfLine(DropFileLines& lines) {
  // The clamp comes before the cast, since a double beyond the range of long long has no defined
  // conversion: 1e20 becomes 1e15.
  return static_cast<long long>(std::clamp(lines.Number(18), -1e15, 1e15));
}

}  // namespace

DropFileResult ReadDoorSys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                           CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kDoorSysLines, &head)) return error;
  return ParseDoorSys(config.dropFilePath, head, caller, state);
}

DropFileResult WriteDoorSys(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState& state, int minutesLeft) {
  const std::string& path = config.dropFilePath;
  // Comes before the file is read. The nine fields are those DoorSysFormats passes to TextField,
  // so a new text field has to be added in both places.
  if (auto error = RequireFilled(path, {{"city", &caller.city},
                                        {"homePhone", &caller.homePhone},
                                        {"dataPhone", &caller.dataPhone},
                                        {"password", &caller.password},
                                        {"lastDateOn", &caller.lastDateOn},
                                        {"expertFlag", &caller.expertFlag},
                                        {"conferences", &caller.conferences},
                                        {"expirationDate", &caller.expirationDate},
                                        {"defaultProtocol", &caller.defaultProtocol}}))
    return error;
  // What the file holds now is what the call is compared with.
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, path, kDoorSysLines, &head)) return error;
  CallerInfo readCaller;
  CallState readState;
  if (auto error = ParseDoorSys(path, head, &readCaller, &readState)) return error;
  DropFileLines lines(path, head.lines);
  const DropValues asRead{readCaller, readState, readState.minutesAtStart, SecondsOfLine(lines)};
  // Line 20 follows the data bits of the file's line 3, not the call's.
  CallState nowState = state;
  nowState.dataBits = readState.dataBits;
  const DropValues now{caller, nowState, minutesLeft, static_cast<long long>(minutesLeft) * 60};
  return WriteBackTextDropFile(files, path, head, DoorSysFormats(), asRead, now);
}

}  // namespace kesl::link
