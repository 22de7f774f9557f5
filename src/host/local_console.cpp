/*
 * Joins a screen model in memory with a renderer and a key decoder on one terminal. Output goes
 * into screen_ and reaches the terminal when Refresh() draws it; input goes from ReadTerminal()
 * into decoder_, from which PollInput() and PollKey() take it. Without a renderer_, or between
 * Suspend() and Resume(), nothing is drawn or read, while the model can still be written to.
 */
#include "host/local_console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kesl::host {
namespace {

constexpr std::size_t kReadChunk = 256;

}  // namespace

std::unique_ptr<LocalConsole> LocalConsole::Headless() { return std::unique_ptr<LocalConsole>(new LocalConsole()); }

std::unique_ptr<LocalConsole> LocalConsole::OnTerminal(int inFd, int outFd, std::string* error) {
  std::unique_ptr<LocalConsole> console(new LocalConsole());
  if (!console->AttachTerminal(inFd, outFd, error)) return nullptr;
  return console;
}

bool LocalConsole::AttachTerminal(int inFd, int outFd, std::string* error) {
  if (renderer_) {
    if (error != nullptr) *error = "the local console already has a terminal";
    return false;
  }
  renderer_ = ConsoleRenderer::Start(inFd, outFd, error);
  if (!renderer_) return false;
  decoder_ = KeyDecoder(renderer_->utf8());  // keys come in the locale's code too
  inFd_ = inFd;
  // Bells written while headless count as sounded, so the Refresh() below shows the old text
  // without ringing for it.
  bellsSounded_ = screen_.bells();
  Refresh();
  return true;
}

LocalConsole::~LocalConsole() {
  if (renderer_) {
    Refresh();
    renderer_->Stop();
  }
}

void LocalConsole::Refresh() {
  if (!renderer_ || suspended_) return;
  renderer_->Draw(screen_);
  if (screen_.bells() != bellsSounded_) {
    bellsSounded_ = screen_.bells();
    renderer_->Bell();
  }
}

void LocalConsole::Beep() {
  screen_.Write("\a");
  Refresh();
}

int LocalConsole::keyboardFd() const { return renderer_ && !suspended_ && !keyboardGone_ ? inFd_ : -1; }

void LocalConsole::ReadTerminal() {
  if (keyboardFd() < 0) return;
  for (;;) {
    pollfd p{inFd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if ((p.revents & POLLIN) == 0) {
      // Reached only when no input is left: a hang-up that comes together with POLLIN has its last
      // bytes read first.
      keyboardGone_ = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      return;
    }
    char buffer[kReadChunk];
    const ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {  // the terminal has gone: no more keys, and nothing to poll
      keyboardGone_ = true;
      return;
    }
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), KeyDecoder::Clock::now());
    // A short read has emptied the terminal; after a full buffer the loop polls again before
    // reading, so a blocking descriptor does not stall it.
    if (static_cast<std::size_t>(n) < sizeof buffer) return;
  }
}

std::optional<LocalInput> LocalConsole::PollInput() {
  ReadTerminal();
  // Asked even when no byte came, since this is where a lone Esc past its time-out becomes a key.
  return decoder_.Next(KeyDecoder::Clock::now());
}

std::optional<std::string> LocalConsole::PollKey() {
  while (std::optional<LocalInput> input = PollInput()) {
    if (input->kind == LocalInput::Kind::kKey) return std::move(input->key);
  }
  return std::nullopt;
}

int LocalConsole::NextKeyDeadlineMs() const {
  const std::optional<KeyDecoder::Clock::time_point> deadline = decoder_.Deadline();
  if (!deadline) return -1;
  // Rounded up: with 0.4 ms left, a time-out of 0 would wake the caller before the key is due.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline - KeyDecoder::Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

bool LocalConsole::WaitForKey(int maxMs) {
  pollfd pfd{keyboardFd(), POLLIN, 0};
  if (pfd.fd < 0) return false;
  const int escMs = NextKeyDeadlineMs();
  // The nearer limit wins: with 30 ms to the deadline, maxMs 500 or -1 waits 30 and maxMs 10 waits
  // 10.
  return poll(&pfd, 1, escMs >= 0 && (maxMs < 0 || escMs < maxMs) ? escMs : maxMs) >= 0 || errno == EINTR;
}

void LocalConsole::EnableMouse(bool on) {
  if (renderer_) renderer_->EnableMouse(on);
}

void LocalConsole::SetBrightBackgrounds(bool bright) {
  if (renderer_) renderer_->SetBrightBackgrounds(bright);
}

void LocalConsole::Suspend() {
  if (!renderer_ || suspended_) return;
  // Must come before suspended_ is set, after which Refresh() draws nothing.
  Refresh();
  renderer_->Suspend();
  suspended_ = true;
}

void LocalConsole::Resume() {
  if (!renderer_ || !suspended_) return;
  suspended_ = false;
  renderer_->Resume();
  renderer_->Invalidate();
  Refresh();
}

}  // namespace kesl::host
