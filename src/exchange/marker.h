// Busy markers: files whose mere existence tells the other programs that a
// shared file is being rewritten. The writers themselves exclude each other
// through the exchange lock; the markers tell the people at both ends why
// an action has to wait. A program holds each marker it makes for as long
// as it works (host::HeldFile): a marker that nobody holds was left by a
// program that was stopped, and the next program to meet it removes it and
// logs it. CODE.OKT alone is the sysop's: it is never removed.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/held_file.h"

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

// The sysop's own hold, made by no program.
inline constexpr std::string_view kSysopHold = "CODE.OKT";

// Makes the marker in one atomic step and holds it in *marker, as a copy of
// KESLMAIN.ANS from the current directory (empty when that file is
// missing: the marker's existence is what counts). Returns 0 when this call
// made it; 80 when another living program holds it; else the DOS error
// that kept it from being made. A leftover of the name is removed first
// (marker->removedLeftover(): the caller logs it). The marker goes when
// *marker deletes it or is destroyed.
int MakeMarker(host::FileSystem& files, std::string_view name, host::HeldFile* marker);

struct MarkerSearch {
  const BusyMarker* busy = nullptr;  // the first marker in use, nullptr when none
  std::vector<std::string> removed;  // leftovers removed on the way, for the log
};

// The first busy marker in `directory` ("" for the current one), in the
// order above, that a living program holds (CODE.OKT whenever it exists).
// Leftovers met on the way are removed, and named in `removed` as paths in
// `directory`.
MarkerSearch FindBusyMarker(host::FileSystem& files, std::string_view directory = "");

// Returns once no busy marker is in use in the current directory. Each
// leftover removed meanwhile is passed to leftover(path); at each marker in
// use, alert(marker) is called (the server shows its alert box and waits
// for the sysop's answer), and the test starts again from the first name.
void WaitForMarkers(host::FileSystem& files, const std::function<void(const BusyMarker& marker)>& alert,
                    const std::function<void(const std::string& path)>& leftover);

}  // namespace kesl::exchange
