// Busy markers: files whose mere existence tells the other programs that a
// shared file is being rewritten. The writers themselves exclude each other
// through the exchange lock; the markers tell the people at both ends why
// an action has to wait.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "host/file_system.h"

namespace kesl::exchange {

// The screen file whose copy a marker is.
inline constexpr std::string_view kMarkerSource = "KESLMAIN.ANS";

struct BusyMarker {
  std::string_view name;
  std::string_view alert;  // the server's alert while the marker exists
};

// Tested in this order by both programs. CODE.OKT is made by no program:
// a sysop who wants every request action held off (both programs refuse
// or wait while it exists) creates it by hand and deletes it afterwards.
inline constexpr std::array<BusyMarker, 4> kBusyMarkers = {{
    {"MUOL.LOK", "File USEROFRL.DAT locked."},
    {"WAITREQF.NEW", "File WAITREQF.DAT locked."},
    {"USEROFRL.TMP", "File USEROFRL.DAT locked."},
    {"CODE.OKT", "File UserCode.OK locked."},
}};

inline constexpr std::string_view kProcessingMarker = "MUOL.LOK";  // processing by CD

// Makes the marker in one atomic step, as a copy of KESLMAIN.ANS from the
// current directory (empty when that file is missing: the marker's
// existence is what counts). Returns true when this call made it, false
// when it exists already (another program holds it) or cannot be made.
bool MakeMarker(host::FileSystem& files, std::string_view name);

// The first busy marker that exists in `directory` ("" for the current
// one), in the order above; nullptr when there is none.
const BusyMarker* FirstBusyMarker(host::FileSystem& files, std::string_view directory = "");

// Returns once no busy marker exists in the current directory. At each one
// found, alert(marker) is called (the server shows its alert box and waits
// for the sysop's answer), and the test starts again from the first name.
void WaitForMarkers(host::FileSystem& files, const std::function<void(const BusyMarker& marker)>& alert);

}  // namespace kesl::exchange
