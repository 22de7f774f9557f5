#include "host/caller_line_relay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>

#include "host/caller_line_signals.h"

namespace kesl::host {
namespace {

using Clock = std::chrono::steady_clock;

// Large blocks keep the relay's cost per byte at a copy and a scan.
constexpr size_t kBlock = 65536;
// sz writes each subpacket (about 1 KB) on its own. Waking and sending for
// each would cost more than the copying; a relay that woke for less than
// this waits a moment for more, so that it sends more at a time.
constexpr size_t kGather = 32768;
constexpr long kGatherNs = 250000;
constexpr int kFlushLimitMs = 5000;

ssize_t ReadFrom(int fd, bool socket, char* data, size_t size) {
  return socket ? recv(fd, data, size, MSG_DONTWAIT) : read(fd, data, size);
}

ssize_t WriteTo(int fd, bool socket, const char* data, size_t size) {
  return socket ? send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL) : write(fd, data, size);
}

bool WouldBlock(ssize_t n) { return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR); }

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(0, left));
}

// Drops what has been sent from the front of a buffer once all of it is.
void Compact(std::string& buffer, size_t& sent) {
  if (sent > 0 && sent == buffer.size()) {
    buffer.clear();
    sent = 0;
  }
}

}  // namespace

TelnetRelay::TelnetRelay(RelayEnds ends, TelnetCodec& codec, std::string pending)
    : ends_(ends), codec_(codec), toCaller_(std::move(pending)) {}

TelnetRelay::~TelnetRelay() {
  if (thread_.joinable()) Stop();
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool TelnetRelay::Start() {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) return false;
  try {
    thread_ = std::thread(&TelnetRelay::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool TelnetRelay::Stop() {
  if (thread_.joinable()) {
    std::uint64_t one = 1;
    ssize_t ignored = write(wakeFd_, &one, sizeof one);
    (void)ignored;
    thread_.join();
  }
  return callerPresent_;
}

void TelnetRelay::Run() {
  if (!Relay() || !FinishSession()) CallerGone();
  DropChildInput();
}

bool TelnetRelay::Relay() {
  for (;;) {
    Compact(toCaller_, toCallerSent_);
    Compact(toChild_, toChildSent_);
    const size_t callerPending = toCaller_.size() - toCallerSent_;
    const bool childPending = toChildSent_ < toChild_.size();
    pollfd fds[5];
    nfds_t count = 0;
    fds[count++] = {wakeFd_, POLLIN, 0};
    const int hangUp = HangUpWakeFd();
    if (hangUp >= 0) fds[count++] = {hangUp, POLLIN, 0};
    // The caller's descriptors are always watched, for a hang-up.
    const nfds_t in = count;
    fds[count++] = {ends_.in, static_cast<short>(childPending ? 0 : POLLIN), 0};
    nfds_t out = in;
    if (ends_.out != ends_.in) {
      out = count;
      fds[count++] = {ends_.out, 0, 0};
    }
    if (callerPending > 0) fds[out].events |= POLLOUT;
    const nfds_t relay = count;
    fds[count++] = {ends_.relay,
                    static_cast<short>((callerPending < kBlock ? POLLIN : 0) | (childPending ? POLLOUT : 0)), 0};

    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (hangUp >= 0 && (fds[1].revents & POLLIN)) return false;
    if (fds[0].revents & POLLIN) return true;
    if ((fds[in].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) && !ReadCaller(true)) return false;
    if (out != in && (fds[out].revents & (POLLERR | POLLNVAL))) return false;
    if ((fds[out].revents & (POLLOUT | POLLHUP)) && !WriteCaller()) return false;
    if ((fds[relay].revents & POLLIN) && ReadChild() < kGather) {
      pollfd again{wakeFd_, POLLIN, 0};
      const timespec moment{0, kGatherNs};
      ppoll(&again, 1, &moment, nullptr);  // Stop ends the moment at once
      ReadChild();
    }
    if (fds[relay].revents & POLLOUT) WriteChild();
  }
}

bool TelnetRelay::FinishSession() {
  // The child has ended: all it wrote waits in the socketpair.
  ReadChild();
  while (toCaller_.size() > toCallerSent_) {
    size_t before = toCaller_.size();
    if (!FlushCaller(kFlushLimitMs)) return false;
    ReadChild();
    if (toCaller_.size() == before && toCallerSent_ < toCaller_.size()) break;  // the caller takes nothing
  }
  toChild_.clear();
  toChildSent_ = 0;

  // What the caller sends now belongs to the session's end.
  const auto limit = Clock::now() + std::chrono::milliseconds(kDrainLimitMs);
  for (;;) {
    const int left = MsLeft(limit);
    if (left == 0) break;
    pollfd fd{ends_.in, POLLIN, 0};
    int ready = poll(&fd, 1, std::min(kQuietMs, left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;  // quiet: the session is over
    if (!ReadCaller(false)) return false;
    if (toCaller_.size() > toCallerSent_ && !FlushCaller(kQuietMs)) return false;
  }
  return true;
}

bool TelnetRelay::ReadCaller(bool forChild) {
  char block[4096];  // the caller's side carries acknowledgements, not data
  ssize_t n = ReadFrom(ends_.in, ends_.inSocket, block, sizeof block);
  if (n > 0) {
    std::string dropped;
    codec_.Decode(std::string_view(block, static_cast<size_t>(n)), forChild ? &toChild_ : &dropped, &toCaller_);
    return true;
  }
  return WouldBlock(n);  // end of file, EIO, a reset: the caller is gone
}

bool TelnetRelay::WriteCaller() {
  if (toCallerSent_ >= toCaller_.size()) return true;
  ssize_t n = WriteTo(ends_.out, ends_.outSocket, toCaller_.data() + toCallerSent_, toCaller_.size() - toCallerSent_);
  if (n > 0) {
    toCallerSent_ += static_cast<size_t>(n);
    Compact(toCaller_, toCallerSent_);
    return true;
  }
  return WouldBlock(n);
}

bool TelnetRelay::FlushCaller(int limitMs) {
  const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
  while (toCallerSent_ < toCaller_.size()) {
    if (!WriteCaller()) return false;
    if (toCallerSent_ >= toCaller_.size()) break;
    const int left = MsLeft(limit);
    if (left == 0) return true;  // a caller that takes nothing is the line's affair, not the relay's
    pollfd fd{ends_.out, POLLOUT, 0};
    if (poll(&fd, 1, left) < 0 && errno != EINTR) return false;
    if (fd.revents & (POLLERR | POLLNVAL)) return false;
  }
  return true;
}

size_t TelnetRelay::ReadChild() {
  char block[kBlock];
  size_t total = 0;
  while (toCaller_.size() - toCallerSent_ < kBlock) {
    ssize_t n = recv(ends_.relay, block, sizeof block, MSG_DONTWAIT);
    if (n <= 0) break;
    Compact(toCaller_, toCallerSent_);
    codec_.Encode(std::string_view(block, static_cast<size_t>(n)), &toCaller_);
    total += static_cast<size_t>(n);
  }
  return total;
}

void TelnetRelay::WriteChild() {
  ssize_t n = send(ends_.relay, toChild_.data() + toChildSent_, toChild_.size() - toChildSent_,
                   MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n > 0) {
    toChildSent_ += static_cast<size_t>(n);
  } else if (!WouldBlock(n)) {
    toChild_.clear();  // the child's end is closed: nobody reads it
    toChildSent_ = 0;
  }
}

void TelnetRelay::DropChildInput() {
  char block[4096];
  while (recv(ends_.child, block, sizeof block, MSG_DONTWAIT) > 0) {
  }
}

void TelnetRelay::CallerGone() {
  callerPresent_ = false;
  shutdown(ends_.relay, SHUT_RDWR);  // the child reads end of file, its writes fail
}

}  // namespace kesl::host
