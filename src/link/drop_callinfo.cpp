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
  static constexpr int32_t kRates[] = {2400, 300, 1200, 9600, 19200, 38400};
  if (code >= 0 && code <= 5) return kRates[code];
  return code > 5 ? code : kRates[0];
}

int LastDigit(const std::string& value) {
  if (value.empty()) return 0;
  char c = value.back();
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

DropFileResult ReadCallInfo(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kCallInfoLines, &head)) return error;
  DropFileLines in(config.dropFilePath, head.lines);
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
  s.pageBellFlag = 0;
  s.callerAlarmFlag = 0;

  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

DropFileResult WriteCallInfo(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                             const CallState& state, int minutesLeft) {
  const std::string& path = config.dropFilePath;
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
  DropFileLines old(path, head.lines);
  int32_t rateCode = old.Int32(2);
  if (old.error()) return old.error();

  std::vector<std::string> lines = {
      caller.userName,
      NumberLine(rateCode),
      FixedField(caller.city, C::kCityWidth),
      NumberLine(caller.securityLevel),
      NumberLine(minutesLeft),
      state.ansiLevel == 1 ? "COLOR" : "MONO",
      FixedField(caller.password, C::kPasswordWidth),
      NumberLineSingle(caller.userRecord),
      NumberLine(caller.ciLine9),
      FixedField(caller.callClock, C::kCallClockWidth),
      old.Whole(11),
      FixedField(caller.conferences, C::kConferencesWidth),
      NumberLine(caller.ciLine13),
      NumberLineDouble(caller.ciLine14),
      NumberLineDouble(caller.kBytesLimit),
      NumberLineDouble(caller.dlKBytes),
      FixedField(caller.homePhone, C::kHomePhoneWidth),
      FixedField(caller.lastDateOn, C::kLastDateOnWidth),
      caller.expertFlag == "N" ? "NOVICE" : "EXPERT",
      FixedField(caller.defaultProtocol, C::kDefaultProtocolWidth),
      FixedField(caller.ciLine21, C::kCiLine21Width),
      NumberLine(caller.timesOn),
      NumberLine(caller.pageLength),
      NumberLine(caller.ciLine24),
      NumberLine(caller.uploads),
      NumberLine(caller.downloads),
      text::NumberText(state.dataBits),  // a leading blank, no trailing one
      state.baudRate != 1 ? "REMOTE" : "LOCAL",
      old.Whole(29),
  };
  // old lines 30 to 40 follow; later ones are dropped
  return RewriteDropFile(files, path, JoinLines(lines, head.lineEnd), head.restOffset, 11);
}

}  // namespace kesl::link
