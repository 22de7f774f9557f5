// The line rule of duvantek: file-list lines lose the commas of their first
// 30 columns (sizes written with thousands separators), the rest is kept.
//
// A line that begins with two blanks continues a description and is kept
// as it is. Any other line is a head (columns 1-30) and a tail (columns
// 31-80; what lies beyond column 80 is dropped). Multi-file processing keeps
// the columns of all lines alike: a head without commas also loses its first
// blank, a head with exactly two gets one blank in front of its first blank.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesl::tools {

inline constexpr std::size_t kListHeadWidth = 30;
inline constexpr std::size_t kListLineWidth = 80;

enum class StripMode { kSingleFile, kMultiFile };

struct StrippedLine {
  std::string text;  // the line to write
  int commas = 0;    // commas removed from the head
};

// One list line (without its line end) processed. In multi-file mode a head
// with no blank gets no blank change; the line is still written.
StrippedLine StripListLine(std::string_view line, StripMode mode);

}  // namespace kesl::tools
