#include "support/caller_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace kesl::testing {

CallerPty::CallerPty(bool utf8) : screen_(25, 80, utf8) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  slave_ = ptsname(master_);
}

CallerPty::~CallerPty() { HangUp(); }

bool CallerPty::PumpUntil(int timeoutMs, const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    pollfd pfd{master_, POLLIN, 0};
    if (master_ >= 0 && poll(&pfd, 1, 20) > 0 && (pfd.revents & POLLIN)) {
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        received_.append(buffer, static_cast<size_t>(n));
        screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        std::string answers = screen_.TakeAnswers();
        if (!answers.empty()) Type(answers);
      }
    }
    if (done()) return true;
  }
  return false;
}

bool CallerPty::Pump(int timeoutMs, const std::string& text) {
  if (text.empty()) {
    PumpUntil(timeoutMs, [] { return false; });
    return true;
  }
  return PumpUntil(timeoutMs, [&] { return screen_.Find(text).first != 0; });
}

bool CallerPty::Type(const std::string& bytes) {
  return master_ >= 0 && write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void CallerPty::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    hadValue_ = true;
    saved_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (hadValue_) {
    setenv(name_, saved_.c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

}  // namespace kesl::testing
