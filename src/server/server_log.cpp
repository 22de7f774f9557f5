/*
 * Appends lines to the two journals, opening and closing the file for each one, so no journal
 * stays open between calls. The KESL_FRS.ERR lines made here begin with the clock's stamp; the
 * plain writers take their line as it comes.
 */
#include "server/server_log.h"

#include "text/dates.h"

namespace kesl::server {

namespace {

void Append(Server& server, const char* name, const std::string& line) {
  host::File file;
  // A journal that cannot be opened loses the line in silence, so logging never stops the work.
  if (server.files.Open(server.settings.workDir + "\\" + name, host::FileMode::kAppend, &file) != 0) return;
  file.WriteLine(line);
  file.Close();
}

}  // namespace

std::string ServerStamp(Server& server) {
  // One reading serves both parts, so date and time agree even at midnight.
  host::DateTime now = server.clock.Now();
  return text::DateText(now.year, now.month, now.day) + " " + text::TimeText(now.hour, now.minute, now.second);
}

void WriteServerLog(Server& server, const std::string& line) { Append(server, "KESL_FRS.LOG", line); }
void WriteServerError(Server& server, const std::string& line) { Append(server, "KESL_FRS.ERR", line); }

void LogRemovedLeftover(Server& server, const std::string& path) {
  WriteServerError(server, ServerStamp(server) + " KESL_FRS v1.0: File " + path + " Left Over, Removed");
}

void LogFailedRewrite(Server& server, const std::string& file, int error) {
  WriteServerError(server, ServerStamp(server) + " KESL_FRS v1.0: File " + file + " ERROR: " + std::to_string(error));
}

void WriteDriveProblem(Server& server, const std::string& problem) {
  // Without a work directory the path would begin with the bare "\".
  if (server.settings.workDir.empty()) return;
  WriteServerError(server, ServerStamp(server) + " KESL_FRS v1.0: " + problem);
}

}  // namespace kesl::server
