// File times as DIR shows them, in one time zone that the host map fixes
// (its TZ: entry, UTC by default) rather than in the zone of whoever runs
// the program: a CD number sums those times, so a board started by a
// service and a sysop's shell must see the same ones.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace kesl::host {

inline constexpr const char* kDefaultTimeZone = "UTC";

// True for "UTC" and for a zone of the time-zone database ("Europe/Berlin"):
// a relative name of letters, digits and "/_+-" whose file is in $TZDIR or
// /usr/share/zoneinfo.
bool KnownTimeZone(const std::string& zone);

// Broken-down times in one zone. For a zone other than UTC the process's
// zone is switched while the object lives (programs here have one thread)
// and restored after; the clock's own local time is not used meanwhile.
class ZoneTime {
 public:
  explicit ZoneTime(const std::string& zone);
  ~ZoneTime();
  ZoneTime(const ZoneTime&) = delete;
  ZoneTime& operator=(const ZoneTime&) = delete;

  std::tm At(std::time_t t) const;

 private:
  bool utc_;
  std::optional<std::string> savedTz_;  // the TZ variable before, nullopt when unset
};

}  // namespace kesl::host
