#include "host/host.h"

namespace kesl::host {

std::unique_ptr<Host> Host::Create(std::string* error) {
  HostMap map;
  if (!HostMap::LoadForProgram(&map, error)) return nullptr;
  return std::make_unique<Host>(std::move(map));
}

bool Host::ReloadMap(std::string* error) {
  HostMap map;
  if (!HostMap::LoadForProgram(&map, error)) return false;
  // paths_, files_ and commands_ hold map_ by reference: they see the new one.
  map_ = std::move(map);
  return true;
}

Host::Host(HostMap map) : map_(std::move(map)), paths_(map_), files_(paths_), commands_(paths_, files_) {}

}  // namespace kesl::host
