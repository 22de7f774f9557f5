// The caller line on POSIX descriptors: the transmit queue and its writer
// thread, the receive queue, the carrier test, hold and resume. The factory
// (caller_line_open.cpp) opens the descriptors and hands them over.
#pragma once

#include <termios.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/caller_line.h"
#include "host/caller_line_codec.h"
#include "host/caller_line_queue.h"
#include "host/caller_line_relay.h"

namespace kesl::host {

// One direction of a line.
struct LineEnd {
  int shown = -1;        // fd() or outputFd(): for poll() and for a child
  int io = -1;           // what the driver reads or writes, never blocking
  bool socket = false;   // recv/send with MSG_DONTWAIT, so `io` keeps its flags
  int sharedFlags = -1;  // when `io` is a description a child shares: its flags
                         // without O_NONBLOCK, put back at Hold and Close; else -1
};

struct ChangedTty {
  int fd = -1;
  termios found{};
};

struct LineParts {
  LineKind kind = LineKind::kStream;
  LineEnd in;
  LineEnd out;
  std::vector<int> owned;         // closed at Close
  std::vector<ChangedTty> ttys;   // restored at Close (and at exit)
  long bps = 0;                   // the line's speed, 0 when it has none
  bool telnet = false;            // telnet on the line (see caller_line_telnet.h)
  int childEnd = -1;              // telnet: a child's end of the relay's socketpair (blocking)
  int relayEnd = -1;              // telnet: the relay's end (non-blocking); both in `owned`
};

// The line_error code for an errno of open, connect or the like.
int LineErrorFromErrno(int error);

class PosixCallerLine final : public CallerLine {
 public:
  // Takes the descriptors over; Start then runs the writer thread.
  explicit PosixCallerLine(LineParts parts);
  ~PosixCallerLine() override;
  PosixCallerLine(const PosixCallerLine&) = delete;
  PosixCallerLine& operator=(const PosixCallerLine&) = delete;

  // Starts the writer thread; false when the system has no eventfd or
  // thread to spare (the line is then only fit for destruction).
  bool Start();

  LineKind kind() const override { return parts_.kind; }
  bool Queue(std::string_view bytes) override;
  size_t TransmitQueued() const override;
  bool WaitTransmitRoom(size_t bytes, int timeoutMs) override;
  bool WaitDrained(int timeoutMs) override;
  uint64_t SentCount() override;
  int sentFd() const override { return sentFd_; }
  size_t ReceiveWaiting() override;
  size_t Read(char* data, size_t size) override;
  bool CarrierPresent() override;
  void SetCarrierCheck(bool on) override;
  void SetHardwareFlow(bool on) override;
  void Hold() override;
  void Resume() override;
  int fd() const override;
  int outputFd() const override;
  int childInputFd() const override;
  int childOutputFd() const override;
  bool telnet() const override { return parts_.telnet; }
  bool callerEchoes() const override;
  void SetUtf8(bool on) override;
  bool utf8() const override;
  void Close() override;

 private:
  using Lock = std::unique_lock<std::mutex>;

  void WriterLoop();
  void WriteSome(short revents);
  bool WirePending() const { return wireSent_ < wire_.size(); }
  void TakeIn();
  bool LineGone();  // polls for hang-up and error without reading
  bool Gone();      // ended, or a SIGHUP has come (which ends it)
  void End();
  void Wake();
  void SignalSent();
  void SetShared(bool nonBlocking);
  template <typename Ready>
  bool WaitFor(Lock& lock, int timeoutMs, Ready ready);
  int CloseDrainMs() const;

  LineParts parts_;
  int wakeFd_ = -1;  // eventfd: Hold, Resume and Close interrupt the writer's poll
  int sentFd_ = -1;  // eventfd: the writer handed bytes on, or the line ended
  bool sentSignalled_ = false;  // sentFd_ is readable: SentCount has not read it since
  uint64_t sent_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // the door's waits: room, drained, the writer parked
  std::condition_variable work_;     // the writer's wait: bytes to send, a resume, the stop
  ByteRing transmit_{kTransmitCapacity};
  ByteRing receive_{kReceiveCapacity};
  LineCodec codec_;
  std::string wire_;     // bytes in their wire form (encoded, telnet answers) not yet sent
  size_t wireSent_ = 0;
  std::unique_ptr<TelnetRelay> relay_;  // while a child owns a telnet line; the door's thread only
  bool ended_ = false;
  bool held_ = false;
  bool stop_ = false;
  bool closed_ = false;
  bool writerParked_ = false;
  bool carrierCheck_ = true;
  std::thread writer_;
};

}  // namespace kesl::host
