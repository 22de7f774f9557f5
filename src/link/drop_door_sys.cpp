#include "link/drop_door_sys.h"

#include <string>
#include <vector>

#include "link/drop_file.h"

namespace kesl::link {
namespace {

using C = CallerInfo;

int YesFlag(const std::string& value) { return value == "Y" ? -1 : 0; }
const char* YesNo(int flag) { return flag == -1 ? "Y" : "N"; }

// Line 20. Any ANSI level but 0 is graphics, and 0 with other data bits
// than 7 is "NG", so that a line is always written and the rest keep their numbers.
const char* GraphicsCode(int ansiLevel, int dataBits) {
  if (ansiLevel != 0) return "GR";
  return dataBits == 7 ? "7E" : "NG";
}

}  // namespace

DropFileResult ReadDoorSys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                           CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kDoorSysLines, &head)) return error;
  DropFileLines in(config.dropFilePath, head.lines);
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

  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

DropFileResult WriteDoorSys(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState& state, int minutesLeft) {
  const std::string& path = config.dropFilePath;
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
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, path, kDoorSysLines, &head)) return error;
  DropFileLines old(path, head.lines);
  // Lines 1-5 are the board's: written back as the file holds them now.
  std::string device = old.Value(1);
  int32_t rate = old.Int32(2);
  int32_t dataBits = old.Int32(3);
  int32_t node = old.Int32(4);
  std::string line5 = old.Value(5);
  if (old.error()) return old.error();

  std::vector<std::string> lines = {
      device,
      NumberLine(rate),
      NumberLine(dataBits),
      NumberLine(node),
      line5,
      YesNo(state.displayFlag),
      YesNo(state.printerFlag),
      YesNo(state.pageBellFlag),
      YesNo(state.callerAlarmFlag),
      caller.userName,
      FixedField(caller.city, C::kCityWidth),
      FixedField(caller.homePhone, C::kHomePhoneWidth),
      FixedField(caller.dataPhone, C::kDataPhoneWidth),
      FixedField(caller.password, C::kPasswordWidth),
      NumberLine(caller.securityLevel),
      NumberLine(caller.timesOn),
      FixedField(caller.lastDateOn, C::kLastDateOnWidth),
      NumberLine(static_cast<long long>(minutesLeft) * 60),
      NumberLine(minutesLeft),
      GraphicsCode(state.ansiLevel, dataBits),
      NumberLine(caller.pageLength),
      FixedField(caller.expertFlag, C::kExpertFlagWidth),
      FixedField(caller.conferences, C::kConferencesWidth),
      NumberLine(caller.conferenceExited),
      FixedField(caller.expirationDate, C::kExpirationDateWidth),
      NumberLineSingle(caller.userRecord),
      FixedField(caller.defaultProtocol, C::kDefaultProtocolWidth),
      NumberLine(caller.uploads),
      NumberLine(caller.downloads),
      NumberLineDouble(caller.dlKBytes),
      NumberLineDouble(caller.kBytesLimit),
  };
  // the rewritten file has exactly 31 lines
  return RewriteDropFile(files, path, JoinLines(lines, head.lineEnd), head.restOffset, 0);
}

}  // namespace kesl::link
