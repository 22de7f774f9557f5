#include "link/kit_fixture.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace kesl::testing {

KitFixture::KitFixture(bool remote, int ansiLevel) : console_(host::LocalConsole::Headless()) {
  // As for the door's children: their error output is kept for the error log.
  host::ChildChannels channels;
  channels.keepErrors = true;
  commands_.set_channels(std::move(channels));
  kit_ = std::make_unique<link::DoorKit>(*console_, clock_, files_, commands_, map_);
  host::ScreenModel& screen = console_->screen();
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);
  kit_->state.ansiLevel = ansiLevel;
  if (remote) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    far_ = pair[1];
    int code = 0;
    std::string reason;
    kit_->line = host::OpenCallerLine("fd:" + std::to_string(pair[0]), host::LineSettings{}, &code, &reason);
    kit_->state.baudRate = 2400;
    kit_->state.connectRate = 2400;
    kit_->state.portNumber = 1;
  }
}

KitFixture::~KitFixture() {
  kit_->line.reset();
  if (far_ >= 0) close(far_);
}

std::string KitFixture::Sent() {
  if (kit_->line) kit_->line->WaitDrained(2000);
  std::string bytes;
  if (far_ < 0) return bytes;
  for (;;) {
    pollfd pfd{far_, POLLIN, 0};
    if (poll(&pfd, 1, 50) <= 0 || !(pfd.revents & POLLIN)) break;
    char buffer[4096];
    ssize_t n = read(far_, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

void KitFixture::Type(std::string_view keys) {
  while (far_ >= 0 && !keys.empty()) {
    ssize_t n = write(far_, keys.data(), keys.size());
    if (n <= 0) break;
    keys.remove_prefix(static_cast<size_t>(n));
  }
}

void KitFixture::HangUp() {
  close(far_);
  far_ = -1;
}

}  // namespace kesl::testing
