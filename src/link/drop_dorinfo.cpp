#include "link/drop_dorinfo.h"

#include <string>
#include <vector>

#include "link/drop_file.h"

namespace kesl::link {
namespace {

// Line 5, "2400 BAUD,N,8,1": the data bits stand 8 characters after the blank.
constexpr std::size_t kDataBitsAfterBlank = 8;

}  // namespace

DropFileResult ReadDorInfo(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                           CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kDorInfoLines, &head)) return error;
  DropFileLines in(config.dropFilePath, head.lines);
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
  s.pageBellFlag = 0;
  s.callerAlarmFlag = 0;

  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

DropFileResult WriteDorInfo(host::FileSystem& files, const LinkConfig& config, const CallerInfo& caller,
                            const CallState&, int minutesLeft) {
  const std::string& path = config.dropFilePath;
  if (auto error = RequireFilled(path, {{"city", &caller.city}})) return error;
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, path, kDorInfoLines, &head)) return error;
  DropFileLines old(path, head.lines);
  // Lines 7 and 10 are taken again from the file: the board's first name
  // and ANSI level go back as it wrote them.
  double line6 = old.Number(6);
  int32_t ansiLevel = old.Int32(10);
  if (old.error()) return old.error();

  std::vector<std::string> lines(head.lines.begin(), head.lines.begin() + 5);
  lines.push_back(NumberLineDouble(line6));
  lines.push_back(old.Whole(7));
  lines.push_back(old.Whole(8));
  lines.push_back(FixedField(caller.city, CallerInfo::kCityWidth));
  lines.push_back(NumberLine(ansiLevel));
  lines.push_back(NumberLine(caller.securityLevel));
  lines.push_back(NumberLine(minutesLeft));
  // the rewritten file has exactly 12 lines
  return RewriteDropFile(files, path, JoinLines(lines, head.lineEnd), head.restOffset, 0);
}

}  // namespace kesl::link
