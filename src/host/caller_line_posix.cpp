/*
 * Carries a caller's bytes over POSIX descriptors, with one mutex guarding the queues, the codec
 * and the state flags. Outgoing bytes wait in transmit_, pass through wire_ when they need
 * encoding, and are written at once by the queuing thread or later by the writer thread. Input has
 * no thread: it is read when the door asks, and telnet answers it calls for join wire_. Between
 * Hold and Resume the line neither writes nor takes input, since a child or the relay uses the
 * descriptors. End marks the line dead; Close also restores and closes the descriptors.
 */
#include "host/caller_line_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "host/caller_line_signals.h"
#include "host/caller_line_tty.h"

namespace kesl::host {

int LineErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: case ENXIO: case ENODEV: case ENOTDIR: case EBADF: return line_error::kNotFound;
    case EACCES: case EPERM: case EROFS: return line_error::kAccessDenied;
    case EBUSY: case EAGAIN: return line_error::kBusy;
    case EMFILE: case ENFILE: case ENOMEM: return line_error::kNoResources;
    // Errors outside these groups, such as ECONNREFUSED or ETIMEDOUT, end up here.
    default: return line_error::kSystemError;
  }
}

namespace {

// The door's bytes are encoded for the wire in pieces of this size.
constexpr size_t kEncodeBlock = 4096;

}  // namespace

// codec_ reads parts_, not the moved-from argument; this relies on parts_ being declared before
// codec_ in the class.
PosixCallerLine::PosixCallerLine(LineParts parts) : parts_(std::move(parts)), codec_(parts_.telnet) {}

PosixCallerLine::~PosixCallerLine() { Close(); }

bool PosixCallerLine::Start() {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  sentFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0 || sentFd_ < 0) return false;
  // Greeting before the thread exists needs no lock, and puts the opening requests ahead of
  // anything the door queues.
  if (TelnetCodec* telnet = codec_.telnetCodec()) telnet->Greet(&wire_);
  try {
    writer_ = std::thread(&PosixCallerLine::WriterLoop, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool PosixCallerLine::Queue(std::string_view bytes) {
  Lock lock(mutex_);
  if (Gone()) return false;
  bool wasEmpty = transmit_.empty();
  if (!transmit_.Push(bytes)) return false;
  // Older bytes go first, so these stay behind them for the writer; writing here would break the
  // order.
  if (!wasEmpty || bytes.empty()) return true;
  // Nothing waits before these bytes: what the line takes now is written
  // here at once (the descriptor does not block), the writer gets the rest.
  if (!held_ && !ended_ && !WirePending()) WriteSome(0);
  if (!transmit_.empty() || WirePending()) work_.notify_one();
  return true;
}

size_t PosixCallerLine::TransmitQueued() const {
  Lock lock(mutex_);
  return transmit_.size() + (wire_.size() - wireSent_);
}

bool PosixCallerLine::WaitTransmitRoom(size_t bytes, int timeoutMs) {
  Lock lock(mutex_);
  if (bytes > kTransmitCapacity) return false;
  WaitFor(lock, timeoutMs, [&] { return Gone() || transmit_.room() >= bytes; });
  // End empties transmit_, so a dead line also has full room; ended_ tells the two apart.
  return !ended_ && transmit_.room() >= bytes;
}

bool PosixCallerLine::WaitDrained(int timeoutMs) {
  Lock lock(mutex_);
  WaitFor(lock, timeoutMs, [&] { return Gone() || (transmit_.empty() && !WirePending()); });
  return !ended_ && transmit_.empty() && !WirePending();
}

uint64_t PosixCallerLine::SentCount() {
  Lock lock(mutex_);
  std::uint64_t count = 0;
  // Reading the eventfd resets it, so a poll on sentFd_ sleeps again until the next SignalSent.
  if (sentFd_ >= 0 && sentSignalled_) {
    ssize_t ignored = read(sentFd_, &count, sizeof count);
    (void)ignored;
    sentSignalled_ = false;
  }
  return sent_;
}

size_t PosixCallerLine::ReceiveWaiting() {
  Lock lock(mutex_);
  if (Gone()) return 0;
  // While held, input belongs to the child or the relay; only bytes taken in earlier are counted.
  if (!held_) TakeIn();
  return receive_.size();
}

size_t PosixCallerLine::Read(char* data, size_t size) {
  Lock lock(mutex_);
  if (Gone()) return 0;
  if (receive_.empty() && !held_) TakeIn();
  return receive_.PopTo(data, size);
}

bool PosixCallerLine::CarrierPresent() {
  Lock lock(mutex_);
  if (Gone()) return false;
  if (LineGone()) {
    End();
    return false;
  }
  // Lines without modem signals, or with the check off, count as present as long as LineGone finds
  // no hang-up.
  if (parts_.kind != LineKind::kSerial || !carrierCheck_) return true;
  int bits = 0;
  if (ioctl(parts_.in.io, TIOCMGET, &bits) != 0) {
    End();  // a hung-up tty answers EIO
    return false;
  }
  return (bits & TIOCM_CAR) != 0;
}

void PosixCallerLine::SetCarrierCheck(bool on) {
  Lock lock(mutex_);
  carrierCheck_ = on;
}

void PosixCallerLine::SetHardwareFlow(bool on) {
  Lock lock(mutex_);
  if (closed_) return;
  for (const ChangedTty& tty : parts_.ttys) {
    termios now{};
    if (tcgetattr(tty.fd, &now) != 0) continue;
    // Only CRTSCTS changes in the current settings; tty.found stays as it was for Close to
    // restore.
    now.c_cflag = on ? (now.c_cflag | CRTSCTS) : (now.c_cflag & ~CRTSCTS);
    tcsetattr(tty.fd, TCSANOW, &now);
  }
}

void PosixCallerLine::Hold() {
  Lock lock(mutex_);
  if (closed_ || held_) return;
  held_ = true;
  if (writer_.joinable()) {
    Wake();
    // The writer may be in poll or about to write. Waiting until it parks ensures that it writes
    // nothing once the child has the line, nor meets a descriptor just made blocking.
    changed_.wait(lock, [&] { return writerParked_; });
  }
  if (!parts_.telnet) {
    SetShared(false);  // the child reads and writes the line's own descriptors
    return;
  }
  // The child talks to the relay; the relay sends what the line had not yet sent first.
  RelayEnds ends{parts_.in.io, parts_.in.socket, parts_.out.io, parts_.out.socket, parts_.relayEnd, parts_.childEnd};
  // Only the unsent wire form moves to the relay, as a telnet sequence may be partly sent. Bytes
  // in transmit_ are not yet encoded and stay there for Resume.
  std::string pending = wire_.substr(wireSent_);
  wire_.clear();
  wireSent_ = 0;
  if (!ended_) {
    relay_ = std::make_unique<TelnetRelay>(ends, *codec_.telnetCodec(), std::move(pending));
    if (relay_->Start()) return;
    relay_.reset();
  }
  shutdown(parts_.relayEnd, SHUT_RDWR);  // nobody relays: the child reads end of file at once
}

void PosixCallerLine::Resume() {
  // The relay finishes the session without the lock: it may wait for the caller a while.
  bool callerPresent = true;
  if (relay_) {
    // The relay decodes with this line's codec and reads the same input, so it must finish before
    // held_ is cleared.
    callerPresent = relay_->Stop();
    relay_.reset();
  }
  Lock lock(mutex_);
  if (closed_ || !held_) return;
  if (!callerPresent) End();
  if (!parts_.telnet) SetShared(true);
  held_ = false;
  work_.notify_one();
}

int PosixCallerLine::fd() const { return parts_.in.shown; }

int PosixCallerLine::outputFd() const { return parts_.out.shown; }

int PosixCallerLine::childInputFd() const { return parts_.telnet ? parts_.childEnd : parts_.in.shown; }

int PosixCallerLine::childOutputFd() const { return parts_.telnet ? parts_.childEnd : parts_.out.shown; }

void PosixCallerLine::SetUtf8(bool on) {
  Lock lock(mutex_);
  codec_.SetUtf8(on);
}

bool PosixCallerLine::callerEchoes() const {
  Lock lock(mutex_);
  return !codec_.doorEchoes();
}

bool PosixCallerLine::utf8() const {
  Lock lock(mutex_);
  return codec_.utf8();
}

void PosixCallerLine::Close() {
  if (relay_) {
    relay_->Stop();
    relay_.reset();
  }
  Lock lock(mutex_);
  if (closed_) return;
  if (writer_.joinable()) {
    // A held line is not drained, because its writer is parked and the wait could only time out.
    if (!held_) WaitFor(lock, CloseDrainMs(), [&] { return Gone() || (transmit_.empty() && !WirePending()); });
    stop_ = true;
    Wake();
    work_.notify_one();
    lock.unlock();
    writer_.join();
    lock.lock();
  }
  if (parts_.kind == LineKind::kSerial && !ended_ && parts_.bps > 0) {
    // What the kernel still holds goes out before the old settings return.
    int pending = 0;
    // For example, 960 bytes left at 9600 bps give 960 * 10000 / 9600 + 50 = 1050 ms; the wait is
    // capped at 2000 ms.
    if (ioctl(parts_.out.io, TIOCOUTQ, &pending) == 0 && pending > 0) {
      poll(nullptr, 0, static_cast<int>(std::min(2000L, pending * 10000L / parts_.bps + 50)));
    }
  }
  for (const ChangedTty& tty : parts_.ttys) {
    tcsetattr(tty.fd, TCSANOW, &tty.found);
    ForgetTermiosAtExit(tty.fd);
  }
  // The flags belong to an open file description that others may share and that outlives our
  // close, so O_NONBLOCK must come off first.
  SetShared(false);
  for (int owned : parts_.owned) close(owned);
  if (wakeFd_ >= 0) close(wakeFd_);
  parts_.owned.clear();
  parts_.ttys.clear();
  parts_.in = LineEnd{};
  parts_.out = LineEnd{};
  wakeFd_ = -1;
  closed_ = true;
  // Wakes waiters and signals sentFd_, which is why that descriptor is closed only afterwards.
  End();
  if (sentFd_ >= 0) close(sentFd_);
  sentFd_ = -1;
}

void PosixCallerLine::WriterLoop() {
  Lock lock(mutex_);
  for (;;) {
    // Others see this flag only when the wait below releases the mutex, so true means that the
    // writer is really asleep there.
    writerParked_ = true;
    changed_.notify_all();
    work_.wait(lock, [&] { return stop_ || (!held_ && !ended_ && (!transmit_.empty() || WirePending())); });
    writerParked_ = false;
    if (stop_) return;
    pollfd fds[3] = {{parts_.out.io, POLLOUT, 0}, {wakeFd_, POLLIN, 0}, {HangUpWakeFd(), POLLIN, 0}};
    lock.unlock();
    int ready = poll(fds, 3, -1);
    lock.lock();
    // Left unread, the count would make each later poll return at once and the loop spin.
    if (fds[1].revents & POLLIN) {
      std::uint64_t count = 0;
      ssize_t ignored = read(wakeFd_, &count, sizeof count);
      (void)ignored;
    }
    if (ready < 0) {
      if (errno != EINTR) End();
      continue;
    }
    if ((fds[2].revents & POLLIN) || HangUpReceived()) {
      End();
      continue;
    }
    // The lock was free during poll, so a Hold, Close or End may have come in between.
    if (stop_ || held_ || ended_) continue;
    if (fds[0].revents) WriteSome(fds[0].revents);
  }
}

void PosixCallerLine::WriteSome(short revents) {
  // A plain line writes the queue as it is; other lines encode a piece first.
  const bool direct = !WirePending() && codec_.passesOutput();
  if (!WirePending() && !direct) {
    // Front stops at the ring's end, so a piece can be shorter than kEncodeBlock. Once encoded it
    // leaves transmit_, which makes room before anything is sent.
    std::string_view front = transmit_.Front().substr(0, kEncodeBlock);
    wire_.clear();
    wireSent_ = 0;
    codec_.Encode(front, &wire_);
    transmit_.Pop(front.size());
    changed_.notify_all();
  }
  std::string_view front = direct ? transmit_.Front() : std::string_view(wire_).substr(wireSent_);
  ssize_t n = parts_.out.socket ? send(parts_.out.io, front.data(), front.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                : write(parts_.out.io, front.data(), front.size());
  // Partial writes are normal: if 60 of 100 encoded bytes go out, wireSent_ becomes 60 and the
  // next call starts there.
  if (n > 0) {
    if (direct) {
      transmit_.Pop(static_cast<size_t>(n));
    } else if ((wireSent_ += static_cast<size_t>(n)) == wire_.size()) {
      wire_.clear();
      wireSent_ = 0;
    }
    sent_ += static_cast<uint64_t>(n);
    SignalSent();
    changed_.notify_all();
    return;
  }
  if (n < 0 && errno == EINTR) return;
  // Queue passes revents 0, so a full descriptor there just leaves the bytes to the writer.
  bool wouldBlock = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
  // A line that reports hang-up or error and takes nothing is gone.
  if (!wouldBlock || (revents & (POLLERR | POLLHUP | POLLNVAL))) End();
}

void PosixCallerLine::TakeIn() {
  char buffer[kReceiveCapacity];
  std::string keys;
  std::string replies;
  while (receive_.room() > 0) {
    // Reading no more than fits leaves the rest in the kernel, so a slow door holds the sender
    // back instead of losing bytes.
    size_t want = receive_.room();
    ssize_t n = parts_.in.socket ? recv(parts_.in.io, buffer, want, MSG_DONTWAIT) : read(parts_.in.io, buffer, want);
    if (n > 0) {
      // Decoding never makes more bytes than it takes.
      keys.clear();
      replies.clear();
      codec_.Decode({buffer, static_cast<size_t>(n)}, &keys, &replies);
      receive_.Push(keys);
      if (!replies.empty()) {
        if (!WirePending()) {
          wire_.clear();
          wireSent_ = 0;
        }
        // wire_ holds whole encoded pieces, so an answer added at its end cannot split a sequence;
        // it still goes ahead of transmit_.
        wire_ += replies;
        work_.notify_one();
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    End();  // end of file, EIO, ECONNRESET
    return;
  }
}

bool PosixCallerLine::LineGone() {
  short gone = POLLHUP | POLLERR | POLLNVAL;
  // poll reports hang-up and error even when no events are asked for; a socket peer's half-close
  // shows only through POLLRDHUP.
  pollfd fds[2] = {{parts_.in.io, static_cast<short>(parts_.in.socket ? POLLRDHUP : 0), 0},
                   {parts_.out.io, 0, 0}};
  nfds_t count = parts_.out.io == parts_.in.io ? 1 : 2;
  if (poll(fds, count, 0) <= 0) return false;
  return (fds[0].revents & (gone | POLLRDHUP)) || (count == 2 && (fds[1].revents & gone));
}

bool PosixCallerLine::Gone() {
  if (!ended_ && HangUpReceived()) End();
  return ended_;
}

void PosixCallerLine::End() {
  // Needs the mutex held and may run repeatedly. Descriptors stay open until Close, as the writer
  // may be polling them.
  ended_ = true;
  transmit_.Clear();
  wire_.clear();
  wireSent_ = 0;
  receive_.Clear();
  SignalSent();
  changed_.notify_all();
}

void PosixCallerLine::Wake() {
  std::uint64_t one = 1;
  ssize_t ignored = write(wakeFd_, &one, sizeof one);
  (void)ignored;
}

void PosixCallerLine::SignalSent() {
  // One write per SentCount is enough; this spares a system call for each further piece sent.
  if (sentFd_ < 0 || sentSignalled_) return;
  sentSignalled_ = true;
  std::uint64_t one = 1;
  ssize_t ignored = write(sentFd_, &one, sizeof one);
  (void)ignored;
}

void PosixCallerLine::SetShared(bool nonBlocking) {
  for (const LineEnd* end : {&parts_.in, &parts_.out}) {
    // Skips descriptors whose flags are not shared, and the output when it is the same descriptor
    // as the input.
    if (end->sharedFlags < 0 || (end == &parts_.out && parts_.out.io == parts_.in.io)) continue;
    fcntl(end->io, F_SETFL, nonBlocking ? (end->sharedFlags | O_NONBLOCK) : end->sharedFlags);
  }
}

template <typename Ready>
bool PosixCallerLine::WaitFor(Lock& lock, int timeoutMs, Ready ready) {
  if (timeoutMs < 0) {
    changed_.wait(lock, ready);
    return true;
  }
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

int PosixCallerLine::CloseDrainMs() const {
  long bytes = static_cast<long>(transmit_.size());
  if (parts_.bps <= 0) return 5000;
  // A byte takes ten bits on the wire: 4800 bytes at 9600 bps give 2000 + 5000 = 7000 ms, and the
  // cap is 30 seconds.
  return static_cast<int>(std::min(30000L, 2000 + bytes * 10000L / parts_.bps));
}

}  // namespace kesl::host
