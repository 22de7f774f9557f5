// The drop-file families: PCBOARD.SYS of PCBoard 12 and 14, DOOR.SYS,
// DORINFO1.DEF, CALLINFO.BBS and DOOR32.SYS (never written back). The first
// input byte chooses the family, the second the minutes left at exit, the
// rest is the file. A reader that refuses the file leaves the records as
// they were and names the file; one that takes it fills every fixed-width
// field at its width and gives a port 0-9. Reading changes no byte of the
// file. A write-back either leaves the file byte for byte as it was or
// writes a file that reads back as the same caller (with the new minutes),
// keeps the bytes after the part it rewrites, and holds no NUL byte in a
// text family unless the board's own lines had one. Nothing outside the
// work directory changes, and no temporary file remains.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host_map.h"
#include "link/drop_callinfo.h"
#include "link/drop_door32.h"
#include "link/drop_door_sys.h"
#include "link/drop_dorinfo.h"
#include "link/drop_file.h"
#include "link/drop_pcboard.h"
#include "link/link_records.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"

namespace {

using namespace kesl;
using namespace kesl::link;
using fuzz::Check;

using Reader = DropFileResult (*)(host::FileSystem&, const LinkConfig&, CallerInfo*, CallState*);
using Writer = DropFileResult (*)(host::FileSystem&, const LinkConfig&, const CallerInfo&, const CallState&, int);

struct Family {
  const char* type;
  const char* file;
  Reader read;
  Writer write;
  std::size_t headLines;  // 0 for the binary record
  // minutesAtStart when the file is read again after a write-back.
  int (*minutesAfter)(int minutesBefore, int minutesLeft);
};

int MinutesLeftWritten(int, int minutesLeft) { return minutesLeft; }
int SecondsLeftWritten(int, int minutesLeft) { return std::max(minutesLeft, 0); }
int MinutesKept(int minutesBefore, int) { return minutesBefore; }

const Family kFamilies[] = {
    {"PCB121", "PCBOARD.SYS", ReadPcb12Sys, WritePcb12Sys, 0, SecondsLeftWritten},
    {"PCB122", "PCBOARD.SYS", ReadPcb12Sys, WritePcb12Sys, 0, SecondsLeftWritten},
    {"PCB14", "PCBOARD.SYS", ReadPcb14Sys, WritePcb14Sys, 0, MinutesKept},
    {"DOORSYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, kDoorSysLines, MinutesLeftWritten},
    {"RBBS", "DORINFO1.DEF", ReadDorInfo, WriteDorInfo, kDorInfoLines, MinutesLeftWritten},
    {"WILDCAT", "CALLINFO.BBS", ReadCallInfo, WriteCallInfo, kCallInfoLines, MinutesLeftWritten},
    {"DOOR32", "DOOR32.SYS", ReadDoor32Sys, nullptr, kDoor32SysLines, nullptr},  // never written back
};

// The caller's data and the state a reader fills, reals apart.
std::string Describe(const CallerInfo& c, const CallState& s, bool withState) {
  std::string d;
  auto add = [&d](const char* name, const std::string& value) { d += std::string(name) + "=" + value + "\n"; };
  auto num = [&add](const char* name, long long value) { add(name, std::to_string(value)); };
  add("userName", c.userName), add("firstName", c.firstName), add("lastName", c.lastName), add("city", c.city);
  add("password", c.password), add("dataPhone", c.dataPhone), add("homePhone", c.homePhone);
  add("lastDateOn", c.lastDateOn), add("lastTimeOn", c.lastTimeOn), add("expertFlag", c.expertFlag);
  add("defaultProtocol", c.defaultProtocol), add("ciLine21", c.ciLine21), add("expDate", c.expDate);
  add("conferences", c.conferences), add("callClock", c.callClock), add("expirationDate", c.expirationDate);
  num("securityLevel", c.securityLevel), num("timesOn", c.timesOn), num("pageLength", c.pageLength);
  num("uploads", c.uploads), num("downloads", c.downloads), num("ciLine9", c.ciLine9);
  num("conferenceExited", c.conferenceExited), num("ciLine13", c.ciLine13), num("ciLine24", c.ciLine24);
  num("ansiLevel", s.ansiLevel);
  // Flags are on or off: a board's other numbers for "on" are written back as -1.
  num("displayFlag", s.displayFlag != 0), num("printerFlag", s.printerFlag != 0);
  num("pageBellFlag", s.pageBellFlag != 0), num("callerAlarmFlag", s.callerAlarmFlag != 0);
  num("sysopNextFlag", s.sysopNextFlag != 0), num("exitToDosFlag", s.exitToDosFlag != 0);
  if (withState) {
    num("baudRate", s.baudRate), num("connectRate", s.connectRate), add("commDevice", s.commDevice);
    num("portNumber", s.portNumber), num("dataBits", s.dataBits), num("nodeNumber", s.nodeNumber);
    num("minutesAtStart", s.minutesAtStart), add("lineEntry", s.lineEntry);
    num("rawFlags", (s.displayFlag * 31 + s.printerFlag) * 31 + s.pageBellFlag * 7 + s.callerAlarmFlag);
  }
  return d;
}

std::vector<double> Reals(const CallerInfo& c) {
  return {c.bytesLeft, c.upBytes, c.dlKBytes, c.ciLine14, c.kBytesLimit, static_cast<double>(c.userRecord)};
}

void CheckFixedWidths(const CallerInfo& c) {
  const std::pair<const std::string*, std::size_t> fields[] = {
      {&c.city, CallerInfo::kCityWidth},           {&c.password, CallerInfo::kPasswordWidth},
      {&c.dataPhone, CallerInfo::kDataPhoneWidth}, {&c.homePhone, CallerInfo::kHomePhoneWidth},
      {&c.lastDateOn, CallerInfo::kLastDateOnWidth}, {&c.lastTimeOn, CallerInfo::kLastTimeOnWidth},
      {&c.expertFlag, CallerInfo::kExpertFlagWidth}, {&c.defaultProtocol, CallerInfo::kDefaultProtocolWidth},
      {&c.ciLine21, CallerInfo::kCiLine21Width},   {&c.expDate, CallerInfo::kExpDateWidth},
      {&c.conferences, CallerInfo::kConferencesWidth}, {&c.callClock, CallerInfo::kCallClockWidth},
      {&c.expirationDate, CallerInfo::kExpirationDateWidth},
  };
  for (const auto& [value, width] : fields)
    Check(value->empty() || value->size() == width, "a fixed-width field is filled at another width");
}

// Where the part a writer rewrites ends in the old file: after record 1, or
// after the head's lines as a text read counts them.
std::size_t HeadEnd(const std::string& bytes, std::size_t headLines) {
  if (headLines == 0) return kPcbRecordLength;
  std::size_t at = 0;
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  for (std::size_t line = 0; line < headLines && at < end; ++line) {
    while (at < end && bytes[at] != '\r' && bytes[at] != '\n') ++at;
    if (at == end) break;
    if (bytes[at++] == '\r' && at < end && bytes[at] == '\n') ++at;
  }
  return at;
}

struct Fixture : fuzz::GuardedFiles {
  Fixture() : GuardedFiles("drop_files_fuzz", "drop") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.area.ClearWork();
  if (size < 2) return 0;
  const Family& family = kFamilies[data[0] % std::size(kFamilies)];
  const int minutesLeft = static_cast<int8_t>(data[1]) * 3;
  const std::string bytes(fuzz::AsText(data + 2, size - 2));
  fixture.area.Write(family.file, bytes);

  LinkConfig config;
  config.dropFileType = family.type;
  config.dropFilePath = family.file;
  CallerInfo caller;
  CallState state;
  const std::string untouched = Describe(caller, state, true);
  DropFileResult refused = family.read(fixture.files, config, &caller, &state);
  Check(fixture.area.Read(family.file) == bytes, "reading changed the drop file");
  fixture.area.CheckOutsideUntouched();
  if (refused) {
    Check(Describe(caller, state, true) == untouched && Reals(caller) == Reals(CallerInfo()),
          "a refused drop file changed the records");
    Check(refused->message.find(family.file) != std::string::npos, "a refusal does not name the file");
    Check(refused->message.find_first_of("\r\n") == std::string::npos, "a refusal is more than one line");
    return 0;
  }
  CheckFixedWidths(caller);
  Check(state.portNumber >= 0 && state.portNumber <= 9, "a port outside 0-9");
  if (!family.write) return 0;

  DropFileResult notWritten = family.write(fixture.files, config, caller, state, minutesLeft);
  const std::string after = fixture.area.Read(family.file);
  fixture.area.CheckOutsideUntouched();
  Check(fixture.area.Read("PCBOARD.KS$").empty() && fixture.area.Read("DOOR.KS$").empty() &&
            fixture.area.Read("DORINFO1.KS$").empty() && fixture.area.Read("CALLINFO.KS$").empty(),
        "a write-back left its temporary file");
  if (notWritten) {
    Check(after == bytes, "a refused write-back changed the drop file");
    Check(notWritten->message.find(family.file) != std::string::npos, "a refused write-back does not name the file");
    return 0;
  }

  // The part after the rewritten head is the board's: kept as it was.
  const std::size_t oldRest = HeadEnd(bytes, family.headLines);
  Check(after.size() >= bytes.size() - oldRest &&
            after.compare(after.size() - (bytes.size() - oldRest), std::string::npos, bytes, oldRest) == 0,
        "a write-back did not keep the bytes after the part it rewrites");
  if (family.headLines > 0 && bytes.find('\0') == std::string::npos)
    Check(after.find('\0') == std::string::npos, "a write-back put a NUL byte in a text drop file");

  CallerInfo again;
  CallState againState;
  DropFileResult unreadable = family.read(fixture.files, config, &again, &againState);
  // A record number beyond what a single holds after rounding to 7 digits is no caller's.
  if (unreadable && std::fabs(caller.userRecord) > 3.4e38f) return 0;
  Check(!unreadable, "a written-back drop file cannot be read: " + (unreadable ? unreadable->message : ""));
  Check(Describe(again, againState, false) == Describe(caller, state, false),
        "a written-back drop file reads as another caller:\n" + Describe(caller, state, false) + "----\n" +
            Describe(again, againState, false));
  Check(againState.minutesAtStart == family.minutesAfter(state.minutesAtStart, minutesLeft),
        "a written-back drop file does not hold the minutes left");
  const std::vector<double> before = Reals(caller), reread = Reals(again);
  for (std::size_t i = 0; i < before.size(); ++i)
    Check(std::fabs(before[i] - reread[i]) <= 1e-6 * std::fabs(before[i]), "a real reads back as another number");
  return 0;
}
