// Busy markers: files whose mere existence tells the other programs that a
// shared file is being rewritten.
#pragma once

#include <string_view>

#include "host/file_system.h"

namespace kesl::exchange {

// The screen file whose copy a marker is.
inline constexpr std::string_view kMarkerSource = "KESLMAIN.ANS";

// Makes the marker in one atomic step, as a copy of KESLMAIN.ANS from the
// current directory (empty when that file is missing: the marker's
// existence is what counts). Returns true when this call made it, false
// when it exists already (another program holds it) or cannot be made.
bool MakeMarker(host::FileSystem& files, std::string_view name);

}  // namespace kesl::exchange
