/*
 * Checks zone names and breaks down times in a fixed zone. Outside UTC, a ZoneTime changes the
 * process's TZ variable when constructed and puts it back when destroyed, so nested objects must
 * end in reverse order.
 */
#include "host/zone_time.h"

#include <cstdlib>
#include <filesystem>

namespace kesl::host {

namespace {

bool ZoneNameCharacters(const std::string& zone) {
  // Joining a path that starts with a slash would drop the base directory, and ".." could climb
  // out of it.
  if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos) return false;
  for (char c : zone) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!plain && c != '/' && c != '_' && c != '+' && c != '-') return false;
  }
  return true;
}

}  // namespace

bool KnownTimeZone(const std::string& zone) {
  if (zone == kDefaultTimeZone) return true;
  if (!ZoneNameCharacters(zone)) return false;
  const char* dir = std::getenv("TZDIR");
  const std::filesystem::path base = dir && *dir ? dir : "/usr/share/zoneinfo";
  std::error_code ec;
  return std::filesystem::is_regular_file(base / zone, ec);
}

ZoneTime::ZoneTime(const std::string& zone) : utc_(zone == kDefaultTimeZone) {
  if (utc_) return;
  // The value is copied because the setenv below may invalidate the pointer from getenv.
  if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
  setenv("TZ", zone.c_str(), 1);
  // localtime_r need not read TZ again by itself, so tzset has to follow each change.
  tzset();
}

ZoneTime::~ZoneTime() {
  if (utc_) return;
  if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

std::tm ZoneTime::At(std::time_t t) const {
  std::tm tm{};
  if (utc_) gmtime_r(&t, &tm);
  else localtime_r(&t, &tm);
  return tm;
}

}  // namespace kesl::host
