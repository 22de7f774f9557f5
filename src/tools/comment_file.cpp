#include "tools/comment_file.h"

#include <algorithm>

#include "host/file.h"
#include "tools/zip_comment.h"

namespace kesl::tools {

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

CommentFileStatus ReadCommentFile(host::FileSystem& files, std::string_view path, std::string* text) {
  text->clear();
  // Input mode opens read-only but ends its input at a Ctrl-Z; each one is
  // taken as a byte and reading goes on behind it in a fresh open.
  host::ResolvedPath resolved = files.Resolve(path);
  host::File file;
  if (!resolved.exists || files.Open(resolved.hostPath, host::FileMode::kInput, &file) != 0)
    return CommentFileStatus::kMissing;
  const int64_t size = file.Size();
  char block[4096];
  while (text->size() <= kMaxZipComment) {
    std::size_t got = file.Read(block, std::min(sizeof block, kMaxZipComment + 1 - text->size()));
    text->append(block, got);
    if (got > 0) continue;
    if (file.Position() >= size) break;
    text->push_back(kCtrlZ);
    if (file.Open(resolved.hostPath, host::FileMode::kInput) != 0 || file.Seek(static_cast<int64_t>(text->size())) != 0) {
      text->clear();
      return CommentFileStatus::kMissing;
    }
  }
  if (text->size() > kMaxZipComment) {
    text->clear();
    return CommentFileStatus::kTooLong;
  }
  return CommentFileStatus::kRead;
}

}  // namespace kesl::tools
