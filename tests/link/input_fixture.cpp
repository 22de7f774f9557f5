/*
 * Builds a door kit in which a test plays the caller and, on request, the person at the local
 * keyboard. The constructor fills in a call of 60 minutes, opens the caller's socket pair and the
 * pty, and connects the kit's parts last. Typed bytes enter at the far ends, while the redraw hook
 * lets a test act in the middle of a running input. The destructor takes these pieces down in a
 * fixed order.
 */
#include "link/input_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "host/caller_line_open.h"
#include "link/input.h"
#include "link/kit_parts.h"
#include "link/status_line.h"
#include "text/dates.h"

namespace kesl::testing {

InputFixture::InputFixture(Options options) : base_(std::make_unique<KitFixture>(false, options.ansiLevel)) {
  link::DoorKit& door = kit();
  door.config.dropFileType = "LOCAL";
  door.caller.userName = "JOHN DOE";
  door.config.boardName = "The Test Board";
  door.config.sysopFirst = "Sam";
  door.config.sysopLast = "Sysop";
  const host::DateTime start = clock().Now();
  door.state.endMinute = start.hour * 60 + start.minute + 60;
  door.state.logonClock = text::TimeText(start.hour, start.minute, 0).substr(0, 5);
  door.state.minutesShown = 60;
  door.state.programName = "KESL-Rom Door";
  door.state.programVersion = "v1.2b";
  if (options.remote) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    caller_ = std::make_unique<CallerEnd>(pair[1]);
    int code = 0;
    std::string reason;
    door.line = host::OpenCallerLine("fd:" + std::to_string(pair[0]), host::LineSettings{}, &code, &reason);
    door.state.baudRate = 2400;
    door.state.connectRate = 2400;
    door.state.portNumber = 1;
  }
  if (options.localKeyboard) {
    winsize size{25, 80, 0, 0};
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    if (std::getenv("TERM") == nullptr || std::string(std::getenv("TERM")) == "dumb") setenv("TERM", "xterm", 1);
    drain_ = std::thread([this] {
      char buffer[4096];
      while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop_ when nothing is drawn. Without this reader
        // the pty would fill up and block the console's writes.
        if (poll(&pfd, 1, 20) > 0 && read(master_, buffer, sizeof buffer) <= 0) return;
      }
    });
    std::string error;
    door.console.AttachTerminal(slave_, slave_, &error);
  }
  link::ConnectKitParts(door);
  // The action is looked up at each redraw, so a test can set or replace it after construction.
  door.hooks.drawStatusLine = [this] {
    if (onRedraw_) onRedraw_();
    link::DrawStatusLine(kit());
  };
}

InputFixture::~InputFixture() {
  HangUp();       // what the caller never read is dropped, not waited for
  base_.reset();  // the console gives the pty back first
  // The thread keeps draining until the console is gone, and it must be joined before the
  // descriptors it polls are closed.
  stop_ = true;
  if (drain_.joinable()) drain_.join();
  for (int fd : {master_, slave_})
    if (fd >= 0) close(fd);
}

void InputFixture::CallerTypes(std::string_view bytes) {
  if (caller_) caller_->Type(bytes);
}

void InputFixture::SysopTypes(std::string_view bytes) {
  if (master_ < 0) return;
  (void)!write(master_, bytes.data(), bytes.size());
  // Waits up to two seconds for the bytes to become readable at the door's end.
  pollfd pfd{slave_, POLLIN, 0};
  poll(&pfd, 1, 2000);
}

std::string InputFixture::Sent() { return caller_ ? caller_->Take(kit().line.get()) : std::string(); }

void InputFixture::HangUp() {
  if (caller_) caller_->HangUp();
}

bool InputFixture::Input(std::string_view prompt, int newLines, int maxLen, int fg) {
  try {
    link::InputLine(kit(), prompt, newLines, maxLen, fg);
    return true;
  } catch (const link::DoorEnded&) {
    return false;
  }
}

void InputFixture::Script(std::vector<Step> steps) {
  // The position is shared by all copies of the stored function. It moves on before the action
  // runs, so a redraw caused by that action does not repeat the step.
  auto next = std::make_shared<size_t>(0);
  OnRedraw([this, steps = std::move(steps), next] {
    while (*next < steps.size() && Now() >= steps[*next].second) steps[(*next)++].action();
  });
}

int InputFixture::Now() const { return static_cast<int>(base_->clock().SecondsSinceMidnight()); }

std::string InputFixture::Window1() const {
  std::string text;
  for (int row = 1; row <= 23; ++row) {
    std::string line = base_->screen().RowText(row);
    // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += (row > 1 ? "\n" : "") + line;
  }
  return text;
}

}  // namespace kesl::testing
