// The ZIP comment walk: rewrites an archive record by record with a new
// archive comment, as raventol and the request server do.
//
// The walk reads the archive's record headers from its first byte and knows
// three records by their signatures: local file headers (whose data, name
// and extra field it steps over), central directory headers (whose
// variable part, at most 32,767 bytes, it steps over) and the end of
// central directory record. The archive up to that record's comment length
// is then copied by the kernel (blocks shared by a reflink clone where the
// file system has it), and the new comment length and text are written
// after it. Nothing of the old comment is copied. The new archive is built
// in TEMP.$$$ beside the archive, synced and put over the archive in one
// atomic step; until then the archive is never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/file_system.h"

namespace kesl::tools {

inline constexpr std::size_t kMaxZipComment = 32767;
inline constexpr const char* kZipTemporaryName = "TEMP.$$$";

enum class ZipCommentOutcome {
  kWritten,         // the archive now carries the new comment
  kArchiveMissing,  // no such archive (nothing is created)
  kCommentTooLong,  // more than kMaxZipComment bytes
  kUnknownRecord,   // a signature that is none of the three records
  kArchiveEnds,     // the archive ends before its end record is complete
  kBadLength,       // a negative length, or a central record over 32,767 bytes
  kFileError,       // a file could not be opened, written or put in place
};

struct ZipCommentResult {
  ZipCommentOutcome outcome = ZipCommentOutcome::kWritten;
  int error = 0;       // the DOS error number of a kFileError
  int64_t offset = 0;  // where in the archive the walk stopped
  bool removedLeftover = false;  // a TEMP.$$$ of a stopped run was removed first
  bool ok() const { return outcome == ZipCommentOutcome::kWritten; }
};

// Replaces the comment of the archive at `archivePath` (a DOS or host path)
// with `comment`. On success the archive keeps its name and every byte
// before its old comment length field, and its owner, group and permission
// bits as far as the process may give them. On any other outcome the archive
// is left byte for byte as it was and no TEMP.$$$ of this call remains. The
// TEMP.$$$ is held while the call works: one that another program holds is
// left alone (kFileError, 80); a leftover of a run that was stopped is
// removed first, never copied from (removedLeftover).
// Memory stays the same whatever the archive's size.
ZipCommentResult WriteZipComment(host::FileSystem& files, std::string_view archivePath, std::string_view comment);

}  // namespace kesl::tools
