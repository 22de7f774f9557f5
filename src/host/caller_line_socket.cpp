/*
 * Parses a host and port and opens a TCP socket to them. SplitHostPort only checks and cuts the
 * text; ConnectTcp resolves the name and tries the addresses in the resolver's order, each through
 * ConnectOne, until one answers. A failed attempt leaves its cause in errno, and ConnectTcp turns
 * the last such cause into a line_error code and a reason.
 */
#include "host/caller_line_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/caller_line.h"

namespace kesl::host {
namespace {

// One connection attempt; returns the socket or -1 with errno set.
int ConnectOne(const addrinfo& address, int timeoutMs) {
  // Non-blocking so that connect returns at once and poll can bound the wait; the flag is cleared
  // again before the socket is handed out.
  int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (fd < 0) return -1;
  int error = 0;
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd wait{fd, POLLOUT, 0};
      int ready;
      do ready = poll(&wait, 1, timeoutMs);
      while (ready < 0 && errno == EINTR);
      // A writable socket only means the attempt is over: SO_ERROR tells how it ended and leaves 0
      // in error on success.
      socklen_t size = sizeof error;
      if (ready == 0) error = ETIMEDOUT;
      else if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
  }
  if (error != 0) {
    close(fd);
    // close may change errno, which the caller reads as the cause.
    errno = error;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // keys echo at once
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);  // a vanished caller is noticed
  return fd;
}

}  // namespace

// "[::1]:23" gives host "::1" and port "23"; "::1:23" is refused, as its last colon leaves a host
// that still holds colons. *host may already be written when the result is false; *port is set
// only on success.
bool SplitHostPort(std::string_view text, std::string* host, std::string* port) {
  size_t colon;
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    *host = std::string(text.substr(1, close - 1));
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    *host = std::string(text.substr(0, colon));
    if (host->find(':') != std::string::npos) return false;  // IPv6 needs brackets
  }
  std::string_view digits = text.substr(colon + 1);
  if (host->empty() || digits.empty() || digits.size() > 5) return false;
  // Five digits at most keep value at 99999 or below, so it cannot overflow before the range
  // check.
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  *port = std::string(digits);
  return true;
}

int ConnectTcp(const std::string& host, const std::string& port, int timeoutMs, int* code, std::string* reason) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (status != 0) {
    *code = status == EAI_MEMORY ? line_error::kNoResources : line_error::kNotFound;
    *reason = "cannot find host " + host + ": " + gai_strerror(status);
    return -1;
  }
  int fd = -1;
  int error = 0;
  for (addrinfo* address = found; address && fd < 0; address = address->ai_next) {
    fd = ConnectOne(*address, timeoutMs);
    if (fd < 0) error = errno;
  }
  freeaddrinfo(found);
  if (fd < 0) {
    *code = error == EMFILE || error == ENFILE || error == ENOMEM ? line_error::kNoResources
                                                                   : line_error::kConnectFailed;
    *reason = "cannot connect to " + host + ":" + port + ": " + std::strerror(error);
  }
  return fd;
}

}  // namespace kesl::host
