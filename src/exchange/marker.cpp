#include "exchange/marker.h"

#include <string>

namespace kesl::exchange {

bool MakeMarker(host::FileSystem& files, std::string_view name) {
  host::File marker;
  if (files.OpenNew(name, &marker) != 0) return false;
  host::File source;
  if (files.Open(kMarkerSource, host::FileMode::kInput, &source) == 0) {
    char block[2048];
    while (size_t n = source.Read(block, sizeof block)) marker.Write(std::string_view(block, n));
  }
  marker.Close();
  return true;
}

const BusyMarker* FirstBusyMarker(host::FileSystem& files, std::string_view directory) {
  const std::string prefix = directory.empty() ? std::string() : std::string(directory) + "\\";
  for (const BusyMarker& marker : kBusyMarkers)
    if (files.Exists(prefix + std::string(marker.name))) return &marker;
  return nullptr;
}

void WaitForMarkers(host::FileSystem& files, const std::function<void(const BusyMarker& marker)>& alert) {
  while (const BusyMarker* marker = FirstBusyMarker(files)) alert(*marker);
}

}  // namespace kesl::exchange
