/*
 * Computes the raw termios settings for a call, applies them and sees to it that the old ones come
 * back. LineTermios derives the wanted settings from those found without touching the tty;
 * ApplyTermios sets them and reads them back to check. The registry behind RestoreTermiosAtExit
 * and ForgetTermiosAtExit is shared state under exitMutex, and RestoreAll walks it when the
 * program exits normally.
 */
#include "host/caller_line_tty.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace kesl::host {
namespace {

struct Speed {
  long bps;
  speed_t code;
};

// Must stay in ascending order: NearestSpeed relies on it to settle ties in favor of the faster
// speed.
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Flags that must read back as cleared before ApplyTermios accepts the tty as raw.
constexpr tcflag_t kRawLocal = ICANON | ECHO | ISIG | IEXTEN;
constexpr tcflag_t kRawInput = IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT;

std::mutex exitMutex;
std::map<int, termios>* exitRestores = nullptr;  // made once, left to the exit handler

void RestoreAll() {
  std::lock_guard lock(exitMutex);
  for (const auto& [fd, found] : *exitRestores) tcsetattr(fd, TCSANOW, &found);
}

}  // namespace

speed_t NearestSpeed(long rate, long* bps) {
  const Speed* best = &kSpeeds[0];
  for (const Speed& speed : kSpeeds) {
    // With <= a later entry wins a tie: 14400 is 4800 away from both 9600 and 19200, and 19200 is
    // taken.
    if (std::labs(speed.bps - rate) <= std::labs(best->bps - rate)) best = &speed;
  }
  if (bps) *bps = best->bps;
  return best->code;
}

long SpeedBps(speed_t speed) {
  for (const Speed& known : kSpeeds) {
    if (known.code == speed) return known.bps;
  }
  return 0;
}

termios LineTermios(const termios& found, const LineSettings& settings, bool serial) {
  termios wanted = found;
  cfmakeraw(&wanted);
  wanted.c_iflag &= ~(IXOFF | IXANY);  // no software flow on a binary line
  wanted.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // PARENB with PARODD cleared above means even parity, and CSTOPB cleared means one stop bit: 7E1
  // or 8N1.
  wanted.c_cflag |= CREAD | (settings.dataBits == 7 ? (CS7 | PARENB) : CS8);
  if (settings.hardwareFlow) wanted.c_cflag |= CRTSCTS;
  if (serial) wanted.c_cflag &= ~CLOCAL;
  wanted.c_cflag = (wanted.c_cflag & ~HUPCL) | (found.c_cflag & HUPCL);
  // A read waits for at least one byte, with no timer.
  wanted.c_cc[VMIN] = 1;
  wanted.c_cc[VTIME] = 0;
  if (settings.rate > 0) {
    speed_t speed = NearestSpeed(settings.rate, nullptr);
    cfsetispeed(&wanted, speed);
    cfsetospeed(&wanted, speed);
  }
  return wanted;
}

bool HasModemLines(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0;
}

bool ApplyTermios(int fd, const termios& wanted, bool serial, std::string* reason) {
  if (tcsetattr(fd, TCSANOW, &wanted) != 0) {
    *reason = std::string("cannot set the line: ") + std::strerror(errno);
    return false;
  }
  // tcsetattr succeeds when any change took; look at what the tty runs now.
  termios now{};
  if (tcgetattr(fd, &now) != 0) {
    *reason = std::string("cannot read the line settings back: ") + std::strerror(errno);
    return false;
  }
  // Compared on a serial line only, since a pty would fail the 7E1 check.
  tcflag_t format = CSIZE | PARENB | PARODD | CSTOPB | CLOCAL;
  bool took = cfgetospeed(&now) == cfgetospeed(&wanted) && cfgetispeed(&now) == cfgetispeed(&wanted) &&
              (now.c_lflag & kRawLocal) == 0 && (now.c_iflag & kRawInput) == 0 && (now.c_oflag & OPOST) == 0 &&
              (now.c_cflag & CRTSCTS) == (wanted.c_cflag & CRTSCTS) &&
              (!serial || (now.c_cflag & format) == (wanted.c_cflag & format));
  if (!took) *reason = "the line does not take the rate or the character format";
  return took;
}

void RestoreTermiosAtExit(int fd, const termios& found) {
  std::lock_guard lock(exitMutex);
  // The map is made before the handler is registered, so RestoreAll can use the pointer unchecked,
  // and the handler is registered only once.
  if (!exitRestores) {
    exitRestores = new std::map<int, termios>;
    std::atexit(RestoreAll);
  }
  (*exitRestores)[fd] = found;
}

void ForgetTermiosAtExit(int fd) {
  std::lock_guard lock(exitMutex);
  // Once a descriptor is closed its number may be reused, and an entry left here would put old
  // settings on another tty.
  if (exitRestores) exitRestores->erase(fd);
}

}  // namespace kesl::host
