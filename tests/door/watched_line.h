// A caller line for tests of the door's screens. What the door sends is
// kept here (a test never has to read it to keep the door going); the
// caller's keys still come from the fixture's line (kitFixture().Type); and
// a look runs at every carrier test, which the kit makes after each print
// and on each pass of a wait, so a timed message can be seen before it is
// erased again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "door/door_fixture.h"
#include "host/caller_line.h"

namespace kesl::testing {

class WatchedLine final : public host::CallerLine {
 public:
  // Puts a watched line in place of the fixture's caller line.
  static WatchedLine& Install(DoorFixture& f, std::function<void()> look = {}) {
    auto line = std::make_unique<WatchedLine>(std::move(f.kit().line), std::move(look));
    WatchedLine& watched = *line;
    f.kit().line = std::move(line);
    return watched;
  }

  WatchedLine(std::unique_ptr<host::CallerLine> inner, std::function<void()> look)
      : inner_(std::move(inner)), look_(std::move(look)) {}

  // Everything sent to the caller so far.
  const std::string& sent() const { return sent_; }

  host::LineKind kind() const override { return inner_->kind(); }
  bool Queue(std::string_view bytes) override {
    sent_ += bytes;
    return true;
  }
  size_t TransmitQueued() const override { return 0; }
  bool WaitTransmitRoom(size_t bytes, int) override { return bytes <= kTransmitCapacity; }
  bool WaitDrained(int) override { return true; }
  uint64_t SentCount() override { return sent_.size(); }  // everything queued is taken at once
  int sentFd() const override { return -1; }
  size_t ReceiveWaiting() override { return inner_->ReceiveWaiting(); }
  size_t Read(char* data, size_t size) override { return inner_->Read(data, size); }
  bool CarrierPresent() override {
    if (look_) look_();
    return inner_->CarrierPresent();
  }
  void SetCarrierCheck(bool on) override { inner_->SetCarrierCheck(on); }
  void SetHardwareFlow(bool on) override { inner_->SetHardwareFlow(on); }
  void Hold() override { inner_->Hold(); }
  void Resume() override { inner_->Resume(); }
  int fd() const override { return inner_->fd(); }
  int outputFd() const override { return inner_->outputFd(); }
  int childInputFd() const override { return inner_->childInputFd(); }
  int childOutputFd() const override { return inner_->childOutputFd(); }
  bool telnet() const override { return inner_->telnet(); }
  bool callerEchoes() const override { return inner_->callerEchoes(); }
  void SetUtf8(bool on) override { inner_->SetUtf8(on); }
  bool utf8() const override { return inner_->utf8(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<host::CallerLine> inner_;
  std::function<void()> look_;
  std::string sent_;
};

}  // namespace kesl::testing
