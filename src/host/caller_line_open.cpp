// OpenCallerLine: from a host map COM entry to the descriptors of a line.
// Inherited descriptors other than sockets get a private open file
// description (reopened through /proc/self/fd) for the driver's non-blocking
// I/O, so the flags of the description the board and our children share are
// never changed; sockets need none (MSG_DONTWAIT).
#include "host/caller_line_open.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "host/ascii.h"
#include "host/caller_line_signals.h"
#include "host/caller_line_posix.h"
#include "host/caller_line_socket.h"
#include "host/caller_line_tty.h"

namespace kesl::host {
namespace {

constexpr int kConnectTimeoutMs = 10000;

struct Opening {
  LineSettings settings;
  LineParts parts;
  int code = 0;
  std::string reason;

  bool Fail(int failCode, std::string why) {
    code = failCode;
    reason = std::move(why);
    return false;
  }
  bool FailErrno(const std::string& what, int error) {
    return Fail(LineErrorFromErrno(error), what + ": " + std::strerror(error));
  }
};

// The keywords are taken in any case; a device path never looks like them.
bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool IsSocket(int fd) { return IsOpenSocket(fd); }

bool SameFile(int a, int b) {
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino && first.st_rdev == second.st_rdev;
}

// A private description of the file behind fd, or -1. A pty master is never
// reopened: its /proc link names /dev/ptmx, which would make a new pty.
int Reopen(int fd, int access) {
  int ptyNumber = 0;
  if (isatty(fd) && ioctl(fd, TIOCGPTN, &ptyNumber) == 0) return -1;
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  int copy = open(link.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (copy >= 0 && !SameFile(fd, copy)) {
    close(copy);
    copy = -1;
  }
  return copy;
}

// Makes `end` from an inherited descriptor.
void InheritEnd(int fd, int access, Opening& opening, LineEnd* end) {
  end->shown = fd;
  if (IsSocket(fd)) {
    end->io = fd;
    end->socket = true;
    return;
  }
  int copy = Reopen(fd, access);
  if (copy >= 0) {
    end->io = copy;
    opening.parts.owned.push_back(copy);
    return;
  }
  // No private description: the shared one is made non-blocking while the
  // driver runs and given its flags back at Hold and Close.
  int flags = fcntl(fd, F_GETFL);
  end->io = fd;
  end->sharedFlags = flags & ~O_NONBLOCK;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Sets up a tty that carries the call, remembering its settings as found.
bool SetUpTty(int fd, Opening& opening) {
  bool serial = HasModemLines(fd);
  termios found{};
  if (tcgetattr(fd, &found) != 0) return opening.FailErrno("cannot read the line settings", errno);
  opening.parts.ttys.push_back({fd, found});
  RestoreTermiosAtExit(fd, found);
  std::string why;
  if (!ApplyTermios(fd, LineTermios(found, opening.settings, serial), serial, &why)) {
    return opening.Fail(line_error::kSetupFailed, why);
  }
  termios now{};
  if (tcgetattr(fd, &now) == 0) opening.parts.bps = SpeedBps(cfgetospeed(&now));
  return true;
}

LineKind KindOf(int fd) {
  if (IsSocket(fd)) return LineKind::kSocket;
  if (isatty(fd)) return HasModemLines(fd) ? LineKind::kSerial : LineKind::kPty;
  return LineKind::kStream;
}

bool OpenDevice(const std::string& path, Opening& opening) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return opening.FailErrno("cannot open " + path, errno);
  opening.parts.owned.push_back(fd);
  if (!isatty(fd)) return opening.Fail(line_error::kSetupFailed, path + " is not a terminal");
  int flags = fcntl(fd, F_GETFL);
  opening.parts.kind = KindOf(fd);
  opening.parts.in = {fd, fd, false, flags & ~O_NONBLOCK};
  opening.parts.out = opening.parts.in;
  return SetUpTty(fd, opening);
}

bool OpenStdio(Opening& opening) {
  for (int fd : {0, 1}) {
    if (fcntl(fd, F_GETFL) < 0) {
      return opening.Fail(line_error::kNotFound, "standard descriptor " + std::to_string(fd) + " is not open");
    }
  }
  opening.parts.kind = KindOf(0);
  InheritEnd(0, O_RDONLY, opening, &opening.parts.in);
  InheritEnd(1, O_WRONLY, opening, &opening.parts.out);
  if (isatty(0) && !SetUpTty(0, opening)) return false;
  if (isatty(1) && !(isatty(0) && SameFile(0, 1)) && !SetUpTty(1, opening)) return false;
  return true;
}

bool OpenDescriptor(std::string_view number, Opening& opening) {
  long fd = 0;
  if (number.empty() || number.size() > 9) return opening.Fail(line_error::kBadEntry, "fd: needs a descriptor number");
  for (char c : number) {
    if (c < '0' || c > '9') return opening.Fail(line_error::kBadEntry, "fd: needs a descriptor number");
    fd = fd * 10 + (c - '0');
  }
  int descriptor = static_cast<int>(fd);
  int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return opening.Fail(line_error::kNotFound, "descriptor " + std::to_string(fd) + " is not open");
  opening.parts.owned.push_back(descriptor);
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);  // no other child keeps the caller's connection
  opening.parts.kind = KindOf(descriptor);
  InheritEnd(descriptor, flags & O_ACCMODE, opening, &opening.parts.in);
  opening.parts.out = opening.parts.in;
  return !isatty(descriptor) || SetUpTty(descriptor, opening);
}

// The relay's socketpair of a telnet line: the child's end blocking, as a
// child expects of its standard input and output; the relay's end not.
bool OpenRelayPair(Opening& opening) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    return opening.FailErrno("cannot make the telnet relay", errno);
  opening.parts.owned.push_back(pair[0]);
  opening.parts.owned.push_back(pair[1]);
  opening.parts.childEnd = pair[0];
  opening.parts.relayEnd = pair[1];
  fcntl(pair[1], F_SETFL, fcntl(pair[1], F_GETFL) | O_NONBLOCK);
  // Room for the sender to run ahead of the relay.
  int room = 1 << 20;
  for (int end : pair) setsockopt(end, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  return true;
}

bool OpenConnection(std::string_view hostPort, Opening& opening) {
  std::string host, port;
  if (!SplitHostPort(hostPort, &host, &port)) {
    return opening.Fail(line_error::kBadEntry, "connect: needs HOST:PORT, not \"" + std::string(hostPort) + "\"");
  }
  int fd = ConnectTcp(host, port, kConnectTimeoutMs, &opening.code, &opening.reason);
  if (fd < 0) return false;
  opening.parts.owned.push_back(fd);
  opening.parts.kind = LineKind::kSocket;
  opening.parts.in = {fd, fd, true, -1};
  opening.parts.out = opening.parts.in;
  return true;
}

}  // namespace

bool NamesStdio(const std::string& entry) {
  std::string_view rest = entry;
  if (StartsWith(rest, "telnet:")) rest.remove_prefix(7);
  return rest.size() == 5 && StartsWith(rest, "stdio");
}

bool IsOpenSocket(int fd) {
  struct stat info {};
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

std::unique_ptr<CallerLine> OpenCallerLine(const std::string& entry, const LineSettings& settings, int* code,
                                           std::string* reason) {
  InstallLineSignals();
  Opening opening;
  opening.settings = settings;
  std::string_view rest = entry;
  if (StartsWith(rest, "telnet:")) {
    opening.parts.telnet = true;
    rest.remove_prefix(7);
  }
  bool opened;
  if (settings.rate < 0 || (settings.dataBits != 7 && settings.dataBits != 8)) {
    opened = opening.Fail(line_error::kBadSettings, "the line cannot run at rate " + std::to_string(settings.rate) +
                                                       " with " + std::to_string(settings.dataBits) + " data bits");
  } else if (rest.size() == 5 && StartsWith(rest, "stdio")) {
    opened = OpenStdio(opening);
  } else if (StartsWith(rest, "fd:")) {
    opened = OpenDescriptor(rest.substr(3), opening);
  } else if (StartsWith(rest, "connect:")) {
    opened = OpenConnection(rest.substr(8), opening);
  } else if (rest.empty()) {
    opened = opening.Fail(line_error::kBadEntry, "no caller line named");
  } else {
    opened = OpenDevice(std::string(rest), opening);
  }
  if (opened && opening.parts.telnet) opened = OpenRelayPair(opening);
  // The line owns what was opened from here on, also when it failed: its
  // destructor restores and closes.
  auto line = std::make_unique<PosixCallerLine>(std::move(opening.parts));
  if (opened && !line->Start()) {
    opened = opening.Fail(line_error::kNoResources, "cannot start the line's writer thread");
  }
  if (!opened) {
    *code = opening.code;
    *reason = opening.reason;
    return nullptr;
  }
  *code = 0;
  reason->clear();
  return line;
}

}  // namespace kesl::host
