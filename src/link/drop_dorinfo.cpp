#include "link/drop_dorinfo.h"

#include <string>
#include <vector>

#include "link/drop_file.h"

namespace kesl::link {
namespace {

// Line 5, "2400 BAUD,N,8,1": the data bits stand 8 characters after the blank.
constexpr std::size_t kDataBitsAfterBlank = 8;

// The fields of a DORINFO head under the reading conventions; records
// unchanged on an error.
DropFileResult ParseDorInfo(const std::string& path, const DropFileHead& head, CallerInfo* caller,
                            CallState* state) {
  DropFileLines in(path, head.lines);
  CallerInfo c = *caller;
  CallState s = *state;

  bool local = PortFromDevice(in.Whole(4), &s);
  // No blank on line 5: the whole line is the rate and the data bits stay.
  const std::string& speed = in.Whole(5);
  std::size_t blank = speed.find(' ');
  int32_t rate = in.Int32Part(5, std::string_view(speed).substr(0, blank));
  if (blank != std::string::npos && blank + kDataBitsAfterBlank < speed.size()) {
    char bits = speed[blank + kDataBitsAfterBlank];
    if (bits == '7' || bits == '8') s.dataBits = bits - '0';
  }
  s.connectRate = rate;
  s.baudRate = rate;
  if (rate == 0 || local) {
    s.baudRate = 1;
    s.portNumber = 0;
  }
  // Line 6 is not used.
  c.firstName = in.Whole(7);
  c.lastName = in.Whole(8);
  c.userName = c.firstName + " " + c.lastName;
  c.city = FixedField(in.Whole(9), CallerInfo::kCityWidth);
  s.ansiLevel = in.Int32(10);
  c.securityLevel = in.Int16(11);
  s.minutesAtStart = in.Int32(12);
  s.pageBellFlag = false;
  s.callerAlarmFlag = false;

  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

using V = const DropValues&;

// The door writes lines 9, 11 and 12; the others are the board's (lines 7
// and 10 go back as the file holds them).
const std::vector<LineFormat>& DorInfoFormats() {
  static const std::vector<LineFormat> formats = {
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      [](V v) { return TextField(v.caller.city, CallerInfo::kCityWidth); },
      nullptr,
      [](V v) { return NumberLine(v.caller.securityLevel); },
      [](V v) { return NumberLine(v.minutesLeft); },
  };
  return formats;
}

}  // namespace

DropFileResult ReadDorInfo(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                           CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kDorInfoLines, &head)) return error;
  return ParseDorInfo(config.dropFilePath, head, caller, state);
}

DropFileResult WriteDorInfo(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState& state, int minutesLeft) {
  const std::string& path = config.dropFilePath;
  if (auto error = RequireFilled(path, {{"city", &caller.city}})) return error;
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, path, kDorInfoLines, &head)) return error;
  CallerInfo readCaller;
  CallState readState;
  if (auto error = ParseDorInfo(path, head, &readCaller, &readState)) return error;
  const DropValues asRead{readCaller, readState, readState.minutesAtStart};
  const DropValues now{caller, state, minutesLeft};
  return WriteBackTextDropFile(files, path, head, DorInfoFormats(), asRead, now);
}

}  // namespace kesl::link

