#include "tools/raventol_run.h"

#include <string>

#include "host/ascii.h"
#include "host/command_tail.h"
#include "text/fields.h"
#include "tools/comment_file.h"
#include "tools/tool_console.h"

namespace kesl::tools {

namespace {

constexpr int kReasonRow = 10;
constexpr const char* kUnchanged = "; left unchanged.";

int Fail(host::ScreenModel& screen, int exitCode, const std::string& reason) {
  PrintAt(screen, kReasonRow, 5, reason);
  return exitCode;
}

int RaventolExitOf(const ZipCommentResult& result) {
  switch (result.outcome) {
    case ZipCommentOutcome::kWritten: return kRaventolDone;
    case ZipCommentOutcome::kArchiveMissing: return kRaventolNoArchive;
    case ZipCommentOutcome::kCommentTooLong: return kRaventolCommentTooLong;
    case ZipCommentOutcome::kUnknownRecord: return result.offset == 0 ? kRaventolNotZip : kRaventolUnknownRecord;
    case ZipCommentOutcome::kArchiveEnds: return kRaventolArchiveEnds;
    case ZipCommentOutcome::kBadLength: return kRaventolBadLength;
    case ZipCommentOutcome::kFileError: return kRaventolFileError;
  }
  return kRaventolFileError;
}

std::string RaventolReason(const ZipCommentResult& result, const std::string& archive) {
  const std::string at = std::to_string(result.offset);
  switch (result.outcome) {
    case ZipCommentOutcome::kWritten: return "";
    case ZipCommentOutcome::kArchiveMissing: return "Archive " + archive + " not found.";
    case ZipCommentOutcome::kCommentTooLong: return "The comment is longer than 32,767 bytes.";
    case ZipCommentOutcome::kUnknownRecord:
      if (result.offset == 0) return archive + " is not a ZIP archive" + kUnchanged;
      return archive + ": a record raventol does not know at byte " + at + kUnchanged;
    case ZipCommentOutcome::kArchiveEnds:
      return archive + " ends at byte " + at + ", before its end record" + kUnchanged;
    case ZipCommentOutcome::kBadLength: return archive + ": a record of impossible length at byte " + at + kUnchanged;
    case ZipCommentOutcome::kFileError:
      return archive + " could not be rewritten (DOS error " + std::to_string(result.error) + ")" + kUnchanged;
  }
  return "";
}

}  // namespace

int RunRaventol(host::FileSystem& files, host::ScreenModel& screen, std::string_view tail) {
  screen.ClearWindow();
  PrintAt(screen, 2, 5, kRaventolBanner1);
  PrintAt(screen, 3, 5, kRaventolBanner2);

  host::TailSplit names = host::SplitAtFirstBlank(text::TrimBoth(host::UpperCaseAscii(tail)));
  if (!names.split) {
    PrintAt(screen, 6, 5, "Sintax: RAVENTOL ARCHIVE.ZIP VELMO.TXT");
    return kRaventolUsage;
  }
  const std::string& archive = names.first;
  const std::string& commentFile = names.rest;

  std::string comment;
  switch (ReadCommentFile(files, commentFile, &comment)) {
    case CommentFileStatus::kRead: break;
    case CommentFileStatus::kMissing:
      return Fail(screen, kRaventolNoCommentFile, "Comment file " + commentFile + " not found or unreadable.");
    case CommentFileStatus::kTooLong:
      return Fail(screen, kRaventolCommentTooLong, "Comment file " + commentFile + " is longer than 32,767 bytes.");
  }
  PrintAt(screen, 8, 5, "Commenting " + archive + " with " + commentFile + " ...");
  const ZipCommentResult result = WriteZipComment(files, archive, comment);
  if (result.removedLeftover) PrintAt(screen, 9, 5, std::string(kZipTemporaryName) + " Left Over, Removed.");
  if (result.ok()) return kRaventolDone;
  return Fail(screen, RaventolExitOf(result), RaventolReason(result, archive));
}

}  // namespace kesl::tools
