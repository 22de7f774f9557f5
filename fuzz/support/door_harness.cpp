/*
 * Sets up a door on a scratch area and, for a remote call, plays the caller on the far end of a
 * socketpair. A reader thread drains that end while the door runs, so the door's output does not
 * pile up in the socket. Closing the door's end is what ends the thread, so the line is reset
 * before the thread is joined.
 */
#include "support/door_harness.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "host/caller_line.h"
#include "host/caller_line_open.h"
#include "support/fuzz_check.h"

namespace kesl::fuzz {

CallerEnd::CallerEnd(link::DoorKit& kit) : kit_(kit) {
  int pair[2];
  Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, "no socketpair");
  far_ = pair[1];
  int code = 0;
  std::string reason;
  kit.line = host::OpenCallerLine("fd:" + std::to_string(pair[0]), host::LineSettings{}, &code, &reason);
  Check(kit.line != nullptr, "the caller line does not open: " + reason);
  kit.state.baudRate = 2400;
  kit.state.connectRate = 2400;
  kit.state.portNumber = 1;
  // Started last: Drain reads far_ at once and appends to received_ without a lock.
  reader_ = std::thread([this] { Drain(); });
}

CallerEnd::~CallerEnd() {
  kit_.line.reset();  // the door's end closes: the reader sees the end of the stream
  if (reader_.joinable()) reader_.join();
  close(far_);
}

void CallerEnd::Drain() {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(far_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    received_.append(buffer, static_cast<size_t>(n));
  }
}

void CallerEnd::Type(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t n = write(far_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    Check(n > 0, "the caller cannot type");
    keys.remove_prefix(static_cast<size_t>(n));
  }
}

// received_ is read only after the join, when no append can still run. A second call finds neither
// a line nor a joinable thread and returns the same bytes.
std::string CallerEnd::Finish() {
  if (kit_.line) {
    while (kit_.line->TransmitQueued() > 0 && kit_.line->CarrierPresent()) kit_.line->WaitDrained(1000);
    kit_.line.reset();
  }
  if (reader_.joinable()) reader_.join();
  return received_;
}

DoorHarness::DoorHarness(const ScratchArea& area, bool remote, bool readsMayLeave)
    : guarded_(real_, area, readsMayLeave) {
  map_.SetDrive('C', area.work(), false);
  host::ScreenModel& screen = console_->screen();
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);
  kit_.state.ansiLevel = 1;
  if (remote) caller_ = std::make_unique<CallerEnd>(kit_);
}

DoorHarness::~DoorHarness() { caller_.reset(); }

}  // namespace kesl::fuzz
