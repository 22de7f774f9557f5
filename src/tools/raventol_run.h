// raventol: replaces the comment of a ZIP archive with a text file.
//   RAVENTOL archive comment-file
// The tail is taken in capitals, without leading and trailing blanks, and
// split at its first blank; the comment-file path keeps any further blanks.
// A failure is told in one line on the screen and in the exit code, so a
// sysop's script can tell what went wrong.
#pragma once

#include <string_view>

#include "host/file_system.h"
#include "host/screen_model.h"
#include "tools/zip_comment.h"

namespace kesl::tools {

inline constexpr const char* kRaventolBanner1 = "Orvanel v0.1b - ZIP comment writer - written for the KESL CD-ROM door";
inline constexpr const char* kRaventolBanner2 = "Freeware for sysops: give every archive your board's comment.";

// raventol's exit codes: 0 when the archive carries the new comment, else
// one per kind of failure.
enum RaventolExit : int {
  kRaventolDone = 0,
  kRaventolUsage = 1,            // no blank in the tail
  kRaventolNoCommentFile = 2,    // the comment file is missing or cannot be read
  kRaventolCommentTooLong = 3,   // longer than kMaxZipComment bytes
  kRaventolNoArchive = 4,        // the archive is missing
  kRaventolNotZip = 5,           // its first record is none a ZIP archive starts with
  kRaventolUnknownRecord = 6,    // a later record the walk does not know
  kRaventolArchiveEnds = 7,      // cut short before its end record
  kRaventolBadLength = 8,        // a record whose lengths cannot be
  kRaventolFileError = 9,        // a file could not be read, written or put in place
  kRaventolHostMap = 10,         // the host map is malformed (its line is on standard error)
};

// Runs raventol on the DOS command tail as typed, drawing on `screen` (which
// it clears): the banner, the progress line once the comment file is read,
// and for a failure one line from row 10 naming the reason. Returns the
// exit code. A failure leaves the archive as it was.
int RunRaventol(host::FileSystem& files, host::ScreenModel& screen, std::string_view tail);

}  // namespace kesl::tools
