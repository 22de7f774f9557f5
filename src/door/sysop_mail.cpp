#include "door/sysop_mail.h"

#include <string_view>

#include "door/door_files.h"
#include "door/door_logs.h"
#include "door/node_directory.h"
#include "door/outside_programs.h"
#include "exchange/listed_names.h"
#include "host/byte_input.h"
#include "link/file_helpers.h"
#include "text/dates.h"
#include "text/items.h"

namespace kesl::door {

namespace {

constexpr char kPoster[] = "MSGPOST.EXE";
constexpr char kPosterConfig[] = "POST2SYS.CFG";
constexpr char kRequests[] = "USEROFRL.DAT";
constexpr std::string_view kHyphenLine = " -----------------------------------------------------";

// The mail file being written; every failing write is a run-time error.
class MailWriter {
 public:
  MailWriter(Door& door, std::string name) : name_(std::move(name)) { OpenOrFail(door, name_, "A", &file_); }
  void Line(std::string_view text) { WriteOrFail(name_, file_.WriteLine(text)); }
  void Close() { WriteOrFail(name_, file_.Close()); }

 private:
  std::string name_;
  host::File file_;
};

// One line of USEROFRL.DAT: request list file name, caller's name, date.
struct RequestLine {
  std::string requestFile;
  std::string callerName;
};

RequestLine SplitRequestLine(const std::string& line) {
  host::StringByteInput items(line);
  RequestLine request;
  request.requestFile = text::ReadItem(items);
  if (!text::AtEnd(items)) request.callerName = text::ReadItem(items);
  return request;
}

// The caller's request list, each line after three blanks; a missing list is said so.
void WriteRequestList(Door& door, MailWriter& mail, const std::string& requestFile) {
  host::File list;
  // A name that is no request list of the work directory names none.
  if (exchange::CodeOfListName(requestFile).empty() ||
      door.kit.files.Open(requestFile, host::FileMode::kInput, &list) != 0) {
    mail.Line("   (request list " + requestFile + " missing)");
    LogDoorError(door, requestFile + " Not Exist.");
    return;
  }
  std::string line;
  while (text::ReadLine(list, &line)) mail.Line("   " + line);
}

}  // namespace

std::string SysopMailFileName(const Door& door) {
  return "SYS" + std::to_string(door.kit.state.nodeNumber) + ".MSG";
}

void SendSysopRequestMail(Door& door) {
  link::DoorKit& kit = door.kit;
  EnterWorkDirectory(door);
  if (!link::FileExists(kit, kPoster) || !link::FileExists(kit, kPosterConfig) ||
      !link::FileExists(kit, kRequests))
    return;
  host::File requests;
  if (kit.files.Open(kRequests, host::FileMode::kInput, &requests) != 0) return;  // gone meanwhile: nothing pending

  const std::string name = SysopMailFileName(door);
  MailWriter mail(door, name);
  host::DateTime now = kit.clock.Now();
  mail.Line("From: KESL ZERA Server v1.0");
  mail.Line("Subj: New OLF-Request");
  mail.Line(" ");
  mail.Line(" Dear SysOp,");
  mail.Line(" ");
  mail.Line(" The following Users are Requested files listed below,");
  mail.Line(" on date " + text::DateText(now.year, now.month, now.day) + " :");
  mail.Line(kHyphenLine);
  std::string line;
  int k = 0;
  while (text::ReadLine(requests, &line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // a blank line holds no caller
    RequestLine request = SplitRequestLine(line);
    mail.Line(std::to_string(++k) + ". " + request.callerName);
    WriteRequestList(door, mail, request.requestFile);
    mail.Line(" ");
  }
  requests.Close();
  mail.Line(kHyphenLine);
  mail.Line(" ");
  mail.Line(" Thank you for using Brevantis CD-Rom Door.");
  mail.Line(" ");
  mail.Line(" KESL-Rom Door v1.2b and KESL ZERA Server v1.0 - CD-ROM files on-line and off-line.");
  mail.Close();

  host::CommandResult posted = RunOutsideProgram(door, "MSGPOST -Cpost2sys.cfg -T" + name);
  if (!Succeeded(posted)) {
    // A poster that cannot be started (a DOS program, say) or that fails
    // must not cost the mail: the file stays and the next log-off extends
    // and posts it.
    const std::string why =
        posted.ran ? "MSGPOST ended with exit status " + std::to_string(posted.exitStatus) : posted.error;
    kit.startupMessages.push_back(why + "; the sysop mail stays in " + name);
    return;
  }
  kit.files.Delete(name);
}

}  // namespace kesl::door
