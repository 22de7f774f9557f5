// raventol: replaces the comment of a ZIP archive with a text file.
//   RAVENTOL archive comment-file
// The tail is taken in capitals, without leading and trailing blanks, and
// split at its first blank; the comment-file path keeps any further blanks.
// Every end is silent beyond the screen: the program's exit code is 0 always.
#pragma once

#include <optional>
#include <string_view>

#include "host/file_system.h"
#include "host/screen_model.h"
#include "tools/zip_comment.h"

namespace kesl::tools {

inline constexpr const char* kRaventolBanner1 = "Orvanel v0.1b - ZIP comment writer - written for the KESL CD-ROM door";
inline constexpr const char* kRaventolBanner2 = "Freeware for sysops: give every archive your board's comment.";

// Runs raventol on the DOS command tail as typed, drawing on `screen` (which
// it clears). Returns what the comment walk did, or nullopt when it never
// ran: no blank in the tail, a missing or unreadable comment file, or one
// longer than kMaxZipComment bytes.
std::optional<ZipCommentResult> RunRaventol(host::FileSystem& files, host::ScreenModel& screen, std::string_view tail);

}  // namespace kesl::tools
