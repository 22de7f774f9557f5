// The caller line: the serial services the door relies on, on Linux.
//
// A line is opened from the host map entry of the caller's COM port
// (HostMap::ComPort): a serial device or pty slave path, "stdio", "fd:N" or
// "connect:HOST:PORT", each also with telnet on top ("telnet:fd:6"). It
// keeps a transmit queue that a writer thread of the line drains whenever
// the line can take bytes (so output goes on while the door computes or
// copies), a receive queue filled when the door asks, the carrier test, and
// hold/resume for a child (sz) that owns the line meanwhile.
//
// Threads: one thread (the door's) calls a line; the writer thread is the
// line's own. Every wait sleeps (poll, condition variable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kesl::host {

struct LineSettings {
  long rate = 0;             // bits per second (the door's baudRate); 0 keeps the line's speed
  int dataBits = 8;          // 8: 8N1; 7: 7E1
  bool hardwareFlow = true;  // RTS/CTS
};

// What carries the call; it decides what the carrier is.
enum class LineKind {
  kSerial,  // a tty with modem lines: the carrier is DCD
  kPty,     // a pty slave (or another tty without modem lines): the peer still there
  kSocket,  // a stream socket: the connection still open
  kStream,  // pipes or other descriptors: open until end of file or an error
};

// Error codes of OpenCallerLine, negative like the door's serial driver's
// ("Error -2 opening comm port").
namespace line_error {
inline constexpr int kBadEntry = -1;       // the entry cannot be read ("fd:x", "connect:host")
inline constexpr int kNotFound = -2;       // no such device, descriptor or host
inline constexpr int kAccessDenied = -3;   // permission denied
inline constexpr int kBusy = -4;           // the device is busy or locked
inline constexpr int kBadSettings = -5;    // a negative rate, or data bits other than 7 and 8
inline constexpr int kSetupFailed = -6;    // the tty settings could not be applied
inline constexpr int kConnectFailed = -7;  // the connection was refused or timed out
inline constexpr int kNoResources = -8;    // out of descriptors, memory or threads
inline constexpr int kSystemError = -9;    // any other failure of the system
}  // namespace line_error

class CallerLine {
 public:
  // The transmit queue holds this many bytes (the door needs at least 8192).
  static constexpr size_t kTransmitCapacity = 16384;
  // The receive queue takes in at most this many bytes; more waits in the kernel.
  static constexpr size_t kReceiveCapacity = 4096;

  virtual ~CallerLine() = default;

  virtual LineKind kind() const = 0;

  // Queues all of bytes for sending, or nothing (false) when they do not fit
  // or the line has ended. Also accepted while held: sent after Resume.
  virtual bool Queue(std::string_view bytes) = 0;
  // Bytes still waiting in the transmit queue (0 once the line has ended:
  // what was queued then is dropped).
  virtual size_t TransmitQueued() const = 0;
  // Sleeps until `bytes` more fit in the queue: true then; false when they
  // never can (more than the capacity), the line ends or timeoutMs passes
  // (a negative timeoutMs waits without limit).
  virtual bool WaitTransmitRoom(size_t bytes, int timeoutMs) = 0;
  // Sleeps until the queue has been handed to the line: true then; false on
  // the line's end or after timeoutMs (negative: no limit).
  virtual bool WaitDrained(int timeoutMs) = 0;
  // How many bytes the line has handed on to the system since it opened: a
  // count that stands still while the caller takes nothing. Reading it also
  // clears sentFd()'s readiness.
  virtual uint64_t SentCount() = 0;
  // A descriptor for poll() (with the program's clock): readable once the
  // line has handed bytes on, or has ended, since SentCount was last read.
  virtual int sentFd() const = 0;

  // Takes in what has arrived and returns the bytes received and not yet
  // read. While held nothing is taken in; 0 once the line has ended.
  virtual size_t ReceiveWaiting() = 0;
  // Up to size received bytes in arrival order; never blocks; 0 when none.
  virtual size_t Read(char* data, size_t size) = 0;

  // False once the caller is gone: the line has ended (end of file, EIO,
  // hang-up, reset), a SIGHUP has arrived, or, with the carrier check on,
  // a serial line's DCD is low.
  virtual bool CarrierPresent() = 0;
  // Off suspends the DCD test only (carrierCheckOff); an ended line is
  // carrier loss whatever the setting. On at open.
  virtual void SetCarrierCheck(bool on) = 0;
  // RTS/CTS on a tty; nothing on other lines.
  virtual void SetHardwareFlow(bool on) = 0;

  // A child (sz, the sysop's shell) owns the line: when Hold returns, the
  // driver reads and writes nothing until Resume, and the descriptors fd()
  // and outputFd() block as a child expects. The line stays open.
  virtual void Hold() = 0;
  virtual void Resume() = 0;

  // The descriptor the caller's bytes arrive on (for poll() beside the
  // keyboard) and the one they leave by; the same one except for "stdio".
  // Owned by the line (stdio's 0 and 1 stay open at Close).
  virtual int fd() const = 0;
  virtual int outputFd() const = 0;
  // What a child that owns the line reads and writes: fd() and outputFd(),
  // or on a telnet line the child's end of the relay (both the same), which
  // carries the caller's bytes without telnet while the line is held.
  virtual int childInputFd() const = 0;
  virtual int childOutputFd() const = 0;

  // True on a telnet line.
  virtual bool telnet() const = 0;
  // True when the caller's own terminal shows what it types: a telnet
  // caller that refused the door's echo (Debian's telnet in line mode).
  // The door then echoes nothing of the caller's typing.
  virtual bool callerEchoes() const = 0;
  // The caller's terminal is UTF-8: text queued from now on goes out as
  // UTF-8 from CP437, and typed UTF-8 is read as CP437. Off at open.
  virtual void SetUtf8(bool on) = 0;
  virtual bool utf8() const = 0;

  // Waits a bounded time for the queue to drain, restores a tty's settings
  // as found, and closes. Idempotent; the destructor closes too.
  virtual void Close() = 0;
};

}  // namespace kesl::host
