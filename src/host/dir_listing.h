// The listing of the built-in DIR command, in the MS-DOS 6 layout:
//
//   (blank line)
//    Volume in drive D has no label
//    Volume Serial Number is 1A2B-3C4D
//    Directory of D:\CD\MGAM
//   (blank line)
//   .            <DIR>        05-31-94   6:22a
//   ..           <DIR>        05-31-94   6:22a
//   ARCADE   ZIP       123,456 05-31-94  12:02p
//           3 file(s)        123,456 bytes
//                                  0 bytes free
//
// Columns: name 1-8, extension 10-12, size right-aligned in 14-26 with
// thousands commas or "<DIR>" in 14-18, date MM-DD-YY in 28-35, time in
// 38-43. Entries are sorted by their 8.3 name; Linux names that do not fit
// 8.3 show their stable alias; hidden (dot) files and symbolic links that
// lead off the drive are not listed. Dates and times are those of the host
// map's time zone (see zone_time.h). A CD drive
// reports 0 bytes free, so the listing of an unchanged disc never changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_path.h"

namespace kesl::host {

// The lines (without line ends) that "DIR argument" writes. The argument is
// a directory, a file, a pattern such as "D:\CD\MGAM\*.*", or empty for the
// current directory. A name without extension stands for name.*, as in DOS.
std::vector<std::string> DirListingLines(std::string_view argument, const PathResolver& resolver);

// The same lines handed to sink one at a time as they are made, so that a
// large directory's listing is never held whole (its entries are, for the
// order: one 8.3 name, size and time each).
using DirLineSink = std::function<void(std::string_view line)>;
void ListDirectory(std::string_view argument, const PathResolver& resolver, const DirLineSink& sink);

// Decimal digits grouped by thousands with commas: 1234567 -> "1,234,567".
std::string WithThousandsCommas(unsigned long long value);

}  // namespace kesl::host
