#include "exchange/marker.h"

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

}  // namespace kesl::exchange
