#include "support/caller_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace kesl::testing {

namespace {

constexpr auto kDrainBound = std::chrono::seconds(10);

}  // namespace

CallerEnd::CallerEnd(int fd) : fd_(fd) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) == 0) {
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
  }
  reader_ = std::thread(&CallerEnd::ReadLoop, this);
}

CallerEnd::~CallerEnd() {
  HangUp();
  for (int fd : {wakeRead_, wakeWrite_})
    if (fd >= 0) close(fd);
}

void CallerEnd::ReadLoop() {
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {  // stopped or hung up
      char wake;
      (void)!read(wakeRead_, &wake, 1);
      return;
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(buffer, static_cast<size_t>(n));
    total_ += static_cast<uint64_t>(n);
    changed_.notify_all();
  }
}

std::string CallerEnd::Take(host::CallerLine* line) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (line && !stop_ && fd_ >= 0) {
    lock.unlock();
    line->WaitDrained(static_cast<int>(std::chrono::milliseconds(kDrainBound).count()));
    const uint64_t sent = line->SentCount();
    lock.lock();
    changed_.wait_for(lock, kDrainBound, [&] { return total_ >= sent; });
  }
  std::string bytes = std::move(received_);
  received_.clear();
  return bytes;
}

void CallerEnd::Type(std::string_view keys) {
  while (fd_ >= 0 && !keys.empty()) {
    ssize_t n = write(fd_, keys.data(), keys.size());
    if (n <= 0) break;
    keys.remove_prefix(static_cast<size_t>(n));
  }
}

void CallerEnd::Stop() {
  if (!reader_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  (void)!write(wakeWrite_, "s", 1);
  reader_.join();
}

void CallerEnd::Resume() {
  if (reader_.joinable() || fd_ < 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }
  reader_ = std::thread(&CallerEnd::ReadLoop, this);
}

void CallerEnd::HangUp() {
  Stop();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace kesl::testing
