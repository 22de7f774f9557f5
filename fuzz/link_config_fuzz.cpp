// The door's start-up: the command tail, the link configuration file it
// names and the drop file that names. Three parts, cut at NUL bytes: the
// tail (upper-cased, as DOS passes it), the configuration file DOORCONF.CFG,
// and the bytes of every drop file the configuration may name (DOOR.SYS,
// PCBOARD.SYS, CALLINFO.BBS, DORINFO1.DEF, DOOR32.SYS in the work directory). The
// start-up either ends with its local lines or takes the call with a known
// drop-file type, the configuration's four lines and the minutes it was
// given; it reads and writes no file outside the work directory and changes
// none inside it. Every COM port is mapped to a device that is not there,
// so a remote call ends at the port's opening with its message.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/ascii.h"
#include "host/host_map.h"
#include "host/run_time_error.h"
#include "link/startup.h"
#include "link/time_watch.h"
#include "support/door_harness.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "text/items.h"

namespace {

using namespace kesl;
using fuzz::Check;

constexpr const char* kDropFiles[] = {"DOOR.SYS", "PCBOARD.SYS", "CALLINFO.BBS", "DORINFO1.DEF", "DOOR32.SYS"};

std::vector<std::string> ConfigLines(const std::string& bytes) {
  host::StringByteInput input(bytes.substr(0, bytes.find('\x1a')));
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < 4 && text::ReadLine(input, &line)) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchArea area("startup");
  fuzz::SetTargetName("link_config_fuzz");
  area.ClearWork();
  std::vector<std::string> parts = fuzz::SplitInput(fuzz::AsText(data, size), '\0', 3);
  const std::string tail = host::UpperCaseAscii(parts[0]);
  area.Write("DOORCONF.CFG", parts[1]);
  for (const char* name : kDropFiles) area.Write(name, parts[2]);

  fuzz::DoorHarness door(area, false);
  for (int port = 1; port <= 9; ++port) door.map().SetComPort(port, area.work() + "/NO-SUCH-PORT");
  // The sysop names the files: where a name leads out of the work directory the input is of no use.
  const std::string configName = tail.substr(0, tail.find(' '));
  const host::ResolvedPath configFile = door.files().Resolve(configName);
  if (!area.Inside(configFile.hostPath)) return 0;
  // The name may stand for any of the files, cut to 8.3 as DOS cuts it.
  const std::vector<std::string> lines = ConfigLines(fuzz::ReadHostFile(configFile.hostPath));
  if (!lines.empty() && !area.Inside(door.files().Resolve(lines[0]).hostPath)) return 0;

  link::DoorKit& kit = door.kit();
  bool ended = false;
  try {
    link::DoorStartup(kit, tail, [] {});
  } catch (const link::DoorEnded& end) {
    ended = true;
    Check(end.exitCode == 0, "a start-up failure ends with another exit code");
    Check(!kit.startupMessages.empty(), "a start-up failure ends without its local line");
  }
  area.CheckOutsideUntouched();
  Check(area.Read("DOORCONF.CFG") == parts[1], "the start-up changed the link configuration");
  for (const char* name : kDropFiles) Check(area.Read(name) == parts[2], "the start-up changed a drop file");
  if (ended) return 0;

  // The call goes on: a local one, since no port opens.
  const link::LinkConfig& config = kit.config;
  const link::CallState& state = kit.state;
  Check(state.baudRate == 1, "a remote call went on without its port");
  Check(lines.size() == 4 && config.configPath == configName && config.dropFilePath == lines[0] &&
            config.boardName == lines[1] && config.sysopFirst == lines[2] && config.sysopLast == lines[3],
        "the link configuration is not its four lines");
  const std::string& type = config.dropFileType;
  Check(type == "PCB14" || type == "PCB121" || type == "PCB122" || type == "DOORSYS" || type == "DOOR32" ||
            type == "RBBS" || type == "WILDCAT",
        "an unknown drop-file type: " + type);
  const host::DateTime now = door.clock().Now();
  // The end is the minutes given from now, kept within INT32_MAX / 2 either way.
  const int64_t end = int64_t{now.hour} * 60 + now.minute + state.minutesAtStart;
  Check(state.endMinute == std::clamp<int64_t>(end, -(INT32_MAX / 2), INT32_MAX / 2),
        "the call's end is not the minutes it was given from now");
  Check(state.minutesShown == link::MinutesLeft(kit), "the minutes shown are not the minutes left");
  Check(state.keyTimeout == 300 && state.currentFg == 7, "the call starts with other settings");
  return 0;
}
