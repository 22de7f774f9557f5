/*
 * Builds a door kit over the headless console and, for a remote call, joins it to a socketpair:
 * the kit's line gets one end and the CallerEnd the other. The caller's methods pass through to
 * that CallerEnd. On a local call there is none, so Sent gives an empty string and the rest do
 * nothing.
 */
#include "link/kit_fixture.h"
#include "host/caller_line_open.h"

#include <sys/socket.h>

#include <utility>

namespace kesl::testing {

KitFixture::KitFixture(bool remote, int ansiLevel, std::string_view lineKind) : console_(host::LocalConsole::Headless()) {
  // As for the door's children: their error output is kept for the error log.
  host::ChildChannels channels;
  channels.keepErrors = true;
  commands_.set_channels(std::move(channels));
  kit_ = std::make_unique<link::DoorKit>(*console_, clock_, files_, recorder_, map_);
  host::ScreenModel& screen = console_->screen();
  // Rows 1 to 23 take the door's text and rows 24 and 25 the status area; window 1 is selected
  // last, so output starts there.
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);
  kit_->state.ansiLevel = ansiLevel;
  if (remote) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    caller_ = std::make_unique<CallerEnd>(pair[1]);
    int code = 0;
    std::string reason;
    kit_->line = host::OpenCallerLine(std::string(lineKind) + std::to_string(pair[0]), host::LineSettings{}, &code, &reason);
    kit_->state.baudRate = 2400;
    kit_->state.connectRate = 2400;
    kit_->state.portNumber = 1;
  }
}

KitFixture::~KitFixture() {
  if (caller_) caller_->HangUp();  // what the caller never read is dropped, not waited for
  // Closed after the hang-up, while the caller's end still exists.
  kit_->line.reset();
}

std::string KitFixture::Sent() { return caller_ ? caller_->Take(kit_->line.get()) : std::string(); }

void KitFixture::Type(std::string_view keys) {
  if (caller_) caller_->Type(keys);
}

void KitFixture::StopReading() {
  if (caller_) caller_->Stop();
}

void KitFixture::ResumeReading() {
  if (caller_) caller_->Resume();
}

void KitFixture::HangUp() {
  if (caller_) caller_->HangUp();
}

}  // namespace kesl::testing
