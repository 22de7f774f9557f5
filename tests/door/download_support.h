// What the download tests of the door share: the board's comment, an empty
// ZIP archive, and what reached the caller read as plain text.
#pragma once

#include <string>

namespace kesl::testing {

inline constexpr char kBoardComment[] = "Sent by the test board\r\n";
// An archive with no entries: the end record alone, without a comment.
inline const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

// What reached the caller, without the ANSI sequences (ESC [ digits and ; up to a letter).
std::string PlainText(const std::string& sent);
// How often part stands in text.
int CountOf(const std::string& text, const std::string& part);

}  // namespace kesl::testing
