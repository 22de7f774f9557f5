#include "server/user_mail.h"

#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "exchange/listed_names.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "screen/list_dialog.h"
#include "server/desktop.h"
#include "server/server_boxes.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

constexpr char kMailFile[] = "MAIL.OUT";
constexpr char kPoster[] = "MSGPOST.EXE";
constexpr char kPosterSettings[] = "POST2USR.CFG";
const std::string kHyphens = " " + std::string(52, '-');

std::string WaitingLine(const exchange::WaitingCallerRecord& r) {
  return text::PadOrCut(r.callerName, 20) + "  File: " + text::PadOrCut(r.waitList, 12) + "  Date: " + r.processedDate;
}

struct Addressee {
  std::string name, waitList, date;
};

// The caller chosen from the waiting callers; false when the sysop gives up.
// Name, waiting list and date are the chosen record's, whole: the list line
// shows a name cut to 20 characters, which may be no caller's.
bool ChooseAddressee(Server& server, const std::vector<exchange::WaitingCallerRecord>& records,
                     const std::vector<std::string>& lines, Addressee* who) {
  for (;;) {
    const int chosen = PickOrCancel(server, "Send Mail to:", lines, 60, {"Cancel ?", 25, 55});
    if (chosen == 0) return false;
    const exchange::WaitingCallerRecord& record = records[static_cast<size_t>(chosen - 1)];
    *who = {text::TrimBoth(record.callerName), text::TrimBoth(record.waitList), text::TrimBoth(record.processedDate)};
    const int answer = AskQuestion(server, "Send Mail to " + who->name + " ?", 15, 65, "OK", "GO BACK");
    if (answer == 2) continue;
    return answer == 1;
  }
}

// The message, appended to MAIL.OUT (a message left by an interrupted run
// is posted with it). 0 or the DOS error of the writes.
int WriteMail(Server& server, const Addressee& who) {
  host::File mail;
  if (int error = server.files.Open(kMailFile, host::FileMode::kAppend, &mail)) return error;
  int error = 0;
  auto line = [&](const std::string& text) {
    if (!error) error = mail.WriteLine(text);
  };
  line("From: KESL ZERA Server v1.0");
  line("To: " + who.name);
  line("Subj: Your OLF-Request");
  line(" ");
  line(" Dear " + who.name + ",");
  line(" ");
  line(" The following files are processed on your Request,");
  line(" on date " + who.date + " :");
  line(kHyphens);
  int n = 0;
  exchange::ReadLines(server.files, who.waitList, [&](const std::string& path) {
    line("   " + std::to_string(++n) + ". " + path);
    return true;
  });
  line(kHyphens);
  line(" ");
  line(" Please, visit KESL-Rom Door and DownLoad your files.");
  line(" ");
  line(" Thank you, KESL ZERA Server.");
  const int closeError = mail.Close();
  return error ? error : closeError;
}

}  // namespace

void SendMailToUser(Server& server) {
  host::FileSystem& files = server.files;
  if (!files.Exists(kPoster)) return ShowShortMessage(server, "MSGPOST.EXE not Found.");
  if (!files.Exists(kPosterSettings)) return ShowShortMessage(server, "POST2USR.CFG not Found.");
  const std::string waiting(exchange::kWaitingFile);
  if (files.Exists(waiting) && files.Size(waiting) == 0) files.Delete(waiting);
  if (!files.Exists(waiting)) return ShowShortMessage(server, "No Processed Files Found.");

  WaitForServerMarkers(server);
  ShowCount(server,
            static_cast<long>(exchange::CountFileRecords(files, waiting, exchange::WaitingCallerRecord::kFieldCount)),
            " User(s) Found.");
  std::vector<exchange::WaitingCallerRecord> records;
  std::vector<std::string> lines;
  exchange::ReadRecords<exchange::WaitingCallerRecord>(files, waiting, [&](const exchange::WaitingCallerRecord& r) {
    records.push_back(r);
    lines.push_back(WaitingLine(r));
    return true;
  });

  Addressee who;
  if (!ChooseAddressee(server, records, lines, &who)) return DrawDesktop(server);
  // A caller who has collected the files meanwhile has no list to tell of;
  // a name that is no waiting list of the work directory names none.
  if (exchange::CodeOfListName(who.waitList).empty() || !files.Exists(who.waitList)) {
    ShowShortMessage(server, "Can't find " + who.waitList);
    return DrawDesktop(server);
  }
  if (int error = WriteMail(server, who)) {
    ShowShortMessage(server, "MAIL.OUT not written: error " + std::to_string(error));
  } else {
    // A poster that could not run or failed must not cost the mail: it stays
    // in MAIL.OUT and goes with the next mail.
    host::CommandResult posted = server.commands.Run("MSGPOST -Cpost2usr.cfg -Tmail.out");
    if (!posted.ran || posted.exitStatus != 0) {
      ShowShortMessage(server, "MSGPOST failed: MAIL.OUT kept");
      return DrawDesktop(server);
    }
  }
  files.Delete("mail.out");
  DrawDesktop(server);
}

}  // namespace kesl::server
