// The file names duvantek takes from a DIR listing: columns 1-12 hold the
// 8-character name part, a blank and the 3-character extension, padded
// with blanks; "<DIR>" in columns 14-18 marks a directory.
#pragma once

#include <string>
#include <string_view>

namespace kesl::tools {

// The listing's heading, passed over: its fifth line is blank and the sixth
// counts as heading too, whatever it holds.
inline constexpr int kDirHeadingLines = 6;

// Eleven 3-character extensions of programs and archives, never processed.
inline constexpr std::string_view kSkippedExtensions = "EXECOMSYSZIPARJBATRARLZHDLLPIFPRG";

// True when the extension (either case) is one of kSkippedExtensions.
bool IsProgramOrArchive(std::string_view extension);

// "NAME.EXT", or "NAME" for an entry without extension, from one line of
// the listing (past its heading). "" for a directory, a program or an
// archive, and for a line whose first 12 characters hold no name part
// before a blank (the listing's closing summary lines, say).
std::string ListedFileName(std::string_view line);

}  // namespace kesl::tools
