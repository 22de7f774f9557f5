/*
 * Copies one requested file into the caller's waiting directory and records the outcome. ServeFile
 * checks the names, copies, comments a ZIP archive, and only then logs the copy and adds it to the
 * waiting list. A failure goes through ReportFailedCopy instead and adds nothing to that list. The
 * directory has to exist beforehand, which EnsureWaitingDirectory sees to.
 */
#include "server/serve_file.h"

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "host/dos_name.h"
#include "screen/message_box.h"
#include "server/desktop.h"
#include "server/server_log.h"
#include "tools/comment_file.h"
#include "tools/zip_comment.h"

namespace kesl::server {

namespace {

constexpr char kProgramTag[] = " KESL_FRS v1.0: File ";
constexpr int kFileNotFound = 2;

std::string ErrorNumber(int error) { return " " + std::to_string(error); }

// "D:\GAMES\CHESS.ZIP" gives "CHESS.ZIP"; a path ending in a backslash gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The length test comes first because size() - 3 would wrap around for a shorter name.
bool IsZipName(const std::string& name) { return name.size() >= 3 && name.compare(name.size() - 3, 3, "ZIP") == 0; }

// ErrorNumber brings its own leading space, so error 2 is logged as "ERROR: 2".
void ReportFailedCopy(Server& server, const std::string& source, int error) {
  const std::string reason = error == kFileNotFound ? "File Not Exist" : "";
  ShowServingBox(server, source + "||ERROR: " + reason + " (" + ErrorNumber(error) + ")");
  WriteServerError(server, ServerStamp(server) + kProgramTag + source + " ERROR:" + ErrorNumber(error));
}

}  // namespace

void ShowServingBox(Server& server, const std::string& text) {
  screen::ShowMessageBox(server.kit, text, 9, 10, 14, 70, "OK");
}

std::string WaitingDirectory(const Server& server, const std::string& code) {
  return server.settings.workDir + "\\" + exchange::WaitingDirName(code);
}

// A directory that is already there counts as success, so this can be called before every file.
bool EnsureWaitingDirectory(Server& server, const std::string& directory) {
  if (server.files.DirExists(directory)) return true;
  const int error = server.files.MakeDir(directory);
  if (error == 0) return true;
  ShowServingBox(server, directory + " ERROR:" + ErrorNumber(error));
  return false;
}

bool ServeFile(Server& server, const std::string& code, const std::string& source, int64_t* bytes) {
  host::FileSystem& files = server.files;
  const std::string fileName = FileNameOf(source);
  // A request whose path leads off the disc, or whose name could lead off
  // the waiting directory, names no file of the disc: nothing is copied.
  if (!host::IsPlainDosPath(source) || !host::IsPlainDosName(fileName) || !host::IsPlainDosName(code)) {
    // A refused name is reported like a missing file, before anything is read or written; *bytes
    // keeps the value it came with.
    ReportFailedCopy(server, source, kFileNotFound);
    return false;
  }
  const std::string destination = WaitingDirectory(server, code) + "\\" + fileName;
  // Has to be asked before the copy: afterwards an older file and a partial new one look the same.
  const bool wasThere = files.Exists(destination);
  const int error = files.Copy(source, destination);
  if (error != 0) {
    // A partial copy must not be left to look like a served file; one that
    // was there before is still listed for the caller and stays.
    if (!wasThere) files.Delete(destination);
    ReportFailedCopy(server, source, error);
    return false;
  }
  ShowProgress(server, destination);
  // The comment is written before the size is taken, so *bytes includes it.
  if (IsZipName(fileName)) {
    CommentCopiedArchive(server, destination);
    DrawDesktop(server);
  }
  WriteServerLog(server, ServerStamp(server) + kProgramTag + destination + " --> OK");
  exchange::AppendLine(files, server.settings.workDir + "\\" + exchange::WaitingListName(code), destination);
  *bytes = files.Size(destination);
  return true;
}

void CommentCopiedArchive(Server& server, const std::string& archive) {
  const std::string& commentFile = server.settings.commentFile;
  std::string comment;
  // Without a usable comment the archive stays as it was copied.
  if (tools::ReadCommentFile(server.files, commentFile, &comment) != tools::CommentFileStatus::kRead) return;
  ShowMessageRow(server, "  Commenting " + archive + " with " + commentFile + " ...");
  const tools::ZipCommentResult result = tools::WriteZipComment(server.files, archive, comment);
  // The prefix keeps its backslash: "C:\W\A.ZIP" gives "C:\W\". Without a backslash, npos + 1 is 0
  // and the prefix is empty.
  if (result.removedLeftover)
    LogRemovedLeftover(server, archive.substr(0, archive.rfind('\\') + 1) + tools::kZipTemporaryName);
}

}  // namespace kesl::server
