// The lines of a directory list file as the door reads them: a 6-line
// header whose line 4 begins with 12 hyphens, then per file a line with the
// 8.3 name in columns 1-12, the size right-aligned in 15-21, the date
// MM-DD-YY in 24-31 and the description's first 46 characters in 34-79,
// and the rest of the description on continuation lines (blank up to
// column 33).
//
// The door passes over every line shorter than 36 characters (blanks at
// both ends not counted) unless it is the file's last. So a file without a
// description, and a continuation line of fewer than 36 characters, is
// filled out with CP437 character 255, the blank that is no space: the
// line shows as written and is never passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kesl::tools {

inline constexpr size_t kDescriptionWidth = 46;

// The 6 header lines: the disc's name and the directory's title, the
// number of files, the column titles, the rule, two blank lines.
std::vector<std::string> ListHeaderLines(const std::string& discName, const std::string& title, size_t files);

// The lines of one file: its 8.3 name, size, date text (MM-DD-YY) and
// description lines (each wrapped at word boundaries to 46 characters).
std::vector<std::string> ListEntryLines(const std::string& shortName, uint64_t size, const std::string& date,
                                        const std::vector<std::string>& description);

// The size as the 7 columns show it: digits up to 9,999,999, then
// kilobytes ("12345K") and megabytes ("12345M").
std::string SizeText(uint64_t size);

}  // namespace kesl::tools
