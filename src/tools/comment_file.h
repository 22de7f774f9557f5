// Reading the text that becomes an archive comment: the whole file, byte
// for byte (line ends, end-of-file bytes and all).
#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"

namespace kesl::tools {

enum class CommentFileStatus {
  kRead,     // *text holds the whole file
  kMissing,  // the file does not exist or cannot be opened for reading
  kTooLong,  // longer than kMaxZipComment bytes
};

// Reads the comment file at `path` into *text. A read-only file is read too.
// At most kMaxZipComment + 1 bytes are ever held, however long the file is;
// *text is emptied unless the status is kRead.
CommentFileStatus ReadCommentFile(host::FileSystem& files, std::string_view path, std::string* text);

}  // namespace kesl::tools
