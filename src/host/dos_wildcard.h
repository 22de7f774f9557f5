// DOS wildcard patterns as DIR matched them against 8.3 names. Pattern and
// name are split at the first "." into base and extension; each part of the
// pattern is cut to 8 and 3 bytes as DOS cut what it was given, then
// compared byte by byte. Pure functions, ASCII case rules.
#pragma once

#include <string_view>

namespace kesl::host {

// True when the pattern contains "*" or "?".
bool HasWildcards(std::string_view pattern);

// True when the 8.3 name matches the pattern, ignoring case. In each part
// "*" matches the rest of the part, "?" one byte or the end of the part.
// A pattern without "." matches only names without extension, except "*",
// which matches every name. "." and ".." are matched only by "*", "*.*"
// and the pattern equal to them.
bool MatchDosPattern(std::string_view pattern, std::string_view shortName);

}  // namespace kesl::host
