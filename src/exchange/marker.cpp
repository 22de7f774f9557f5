/*
 * Makes busy markers and looks for those of others. WaitForMarkers repeats FindBusyMarker until
 * nothing is busy, and each search also clears leftovers on its way to the first busy marker.
 */
#include "exchange/marker.h"

#include <string>

namespace kesl::exchange {

int MakeMarker(host::FileSystem& files, std::string_view name, host::HeldFile* marker) {
  if (int error = marker->Make(files, name)) return error;
  host::File source;
  // The copied content is optional: if the source cannot be opened, the marker stays empty and
  // still counts.
  if (files.Open(kMarkerSource, host::FileMode::kInput, &source) == 0) {
    char block[2048];
    while (size_t n = source.Read(block, sizeof block)) marker->file().Write(std::string_view(block, n));
  }
  marker->file().Flush();  // only the marker's existence counts: its copy is not looked at
  return 0;
}

MarkerSearch FindBusyMarker(host::FileSystem& files, std::string_view directory) {
  const std::string prefix = directory.empty() ? std::string() : std::string(directory) + "\\";
  MarkerSearch search;
  for (const BusyMarker& marker : kBusyMarkers) {
    const std::string path = prefix + std::string(marker.name);
    // This marker is busy by merely existing and is never removed here; the others must be held by
    // a program.
    if (marker.name == kSysopHold) {
      if (!files.Exists(path)) continue;
    } else {
      host::LeftoverTest found = host::RemoveLeftover(files, path);
      if (found == host::LeftoverTest::kRemoved) search.removed.push_back(path);
      if (found != host::LeftoverTest::kHeld) continue;
    }
    search.busy = &marker;
    break;
  }
  return search;
}

void WaitForMarkers(host::FileSystem& files, const std::function<void(const BusyMarker& marker)>& alert,
                    const std::function<void(const std::string& path)>& leftover) {
  for (;;) {
    MarkerSearch search = FindBusyMarker(files);
    for (const std::string& path : search.removed) leftover(path);
    if (!search.busy) return;
    // The loop has no pause of its own, so any delay between searches must come from alert.
    alert(*search.busy);
  }
}

}  // namespace kesl::exchange
