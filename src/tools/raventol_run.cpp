#include "tools/raventol_run.h"

#include <string>

#include "text/fields.h"
#include "tools/command_tail.h"
#include "tools/comment_file.h"
#include "tools/tool_console.h"

namespace kesl::tools {

std::optional<ZipCommentResult> RunRaventol(host::FileSystem& files, host::ScreenModel& screen, std::string_view tail) {
  screen.ClearWindow();
  PrintAt(screen, 2, 5, kRaventolBanner1);
  PrintAt(screen, 3, 5, kRaventolBanner2);

  TailSplit names = SplitAtFirstBlank(text::TrimBoth(text::UpperAscii(tail)));
  if (!names.split) {
    PrintAt(screen, 6, 5, "Sintax: RAVENTOL ARCHIVE.ZIP VELMO.TXT");
    return std::nullopt;
  }
  const std::string& archive = names.first;
  const std::string& commentFile = names.rest;

  std::string comment;
  if (ReadCommentFile(files, commentFile, &comment) != CommentFileStatus::kRead) return std::nullopt;
  PrintAt(screen, 8, 5, "Commenting " + archive + " with " + commentFile + " ...");
  ZipCommentResult result = WriteZipComment(files, archive, comment);
  if (result.removedLeftover) PrintAt(screen, 9, 5, std::string(kZipTemporaryName) + " Left Over, Removed.");
  return result;
}

}  // namespace kesl::tools
