// Prints the CD number of a drive, computed exactly as the door's CD check
// and the request server compute it, for the sysop to write into the disc's
// index header:  kesl_cd D:
// A second line names the time zone DIR's file times were taken in.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/cd_number.h"
#include "host/host.h"

int main(int argc, char** argv) {
  using namespace kesl;
  std::string drive = argc > 1 ? argv[1] : "";
  if (argc != 2 || drive.size() < 2 || drive[1] != ':' || !std::isalpha(static_cast<unsigned char>(drive[0]))) {
    std::puts("Usage: KESL_CD D:   (prints the CD number of the disc in drive D)");
    return 0;
  }
  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
  }
  if (host->map().Drive(drive[0]) == nullptr) {
    std::fprintf(stderr, "Drive %c: is not in the host map%s%s\n", std::toupper(drive[0]),
                 host->map().sourceFile().empty() ? "" : " ", host->map().sourceFile().c_str());
    return 0;
  }
  // The listing goes to a private temporary file, never into the work directory.
  const char* tmp = std::getenv("TMPDIR");
  std::string listing = std::string(tmp && *tmp ? tmp : "/tmp") + "/kesl_cd-XXXXXX";
  int fd = mkstemp(listing.data());
  if (fd < 0) {
    std::perror("kesl_cd: temporary file");
    return 0;
  }
  close(fd);
  std::string root = std::string(1, static_cast<char>(std::toupper(drive[0]))) + ":\\";
  exchange::ListDriveRoot(host->commands(), root, listing);
  std::printf("%d\n", exchange::CdNumberOfListingFile(host->files(), listing));
  // The number sums DIR's file times: which zone they were taken in.
  const host::HostMap& map = host->map();
  if (map.hasTimeZoneEntry())
    std::printf("DIR times in %s (TZ: of %s)\n", map.timeZone().c_str(), map.sourceFile().c_str());
  else
    std::printf("DIR times in %s (the host map has no TZ: entry)\n", map.timeZone().c_str());
  unlink(listing.c_str());
  return 0;
}
