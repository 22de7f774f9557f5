#include "link/drop_door32.h"

#include <string>

#include "host/caller_line.h"
#include "host/caller_line_open.h"
#include "link/drop_file.h"

namespace kesl::link {
namespace {

constexpr int kLocalType = 0;
// Boards often write 0 as the rate of a telnet caller; a rate of 0 means a
// local call everywhere in the door (copies kept, waiting files not
// collected), so a remote caller without a rate is taken at this one.
constexpr int32_t kUnstatedRemoteRate = 115200;

}  // namespace

DropFileResult ReadDoor32Sys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                             CallState* state) {
  DropFileHead head;
  if (auto error = ReadDropFileHead(files, config.dropFilePath, kDoor32SysLines, &head)) return error;
  DropFileLines in(config.dropFilePath, head.lines);
  CallerInfo c = *caller;
  CallState s = *state;

  const int32_t commType = in.Int32(1);
  const int32_t handle = in.Int32(2);
  const bool socket = host::IsOpenSocket(handle);
  s.lineEntry = socket ? "telnet:fd:" + std::to_string(handle) : "";
  s.connectRate = in.Int32(3);
  if (!socket && commType == kLocalType) {
    s.baudRate = 1;
    s.portNumber = 0;
  } else {
    if (s.connectRate <= 0) s.connectRate = kUnstatedRemoteRate;
    s.baudRate = s.connectRate;
    s.portNumber = 1;
  }
  s.dataBits = 8;
  c.userRecord = in.Single(5);
  c.userName = in.Value(6).empty() ? in.Value(7) : in.Value(6);
  SplitNameKeepingBlank(c.userName, &c);
  c.securityLevel = in.Int16(8);
  s.minutesAtStart = in.Int32(9);
  s.ansiLevel = in.Int32(10) >= 1 ? 1 : 0;
  s.nodeNumber = in.Int32(11);

  if (in.error()) return in.error();
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

}  // namespace kesl::link
