// Inside the caller line: the relay between a child that owns a telnet line
// (the Zmodem sender) and the caller.
//
// lrzsz knows nothing of telnet, so the child is given one end of a
// socketpair as a plain 8-bit line. While the child runs, the relay's thread
// sends what the child writes with every 255 doubled, and hands the child
// what the caller sends with the telnet commands taken out (and answered, as
// the line answers them). Nothing else is changed: no UTF-8 conversion, no
// Enter rule. When the session is over, Stop forwards what the child still
// wrote, then reads and drops what the caller sends at the session's end
// (the closing "OO", a repeated ZFIN) until the caller has been quiet a
// while, so that none of it is taken for keys.
#pragma once

#include <string>
#include <thread>

#include "host/caller_line_telnet.h"

namespace kesl::host {

struct RelayEnds {
  int in = -1;            // the caller's bytes arrive here
  bool inSocket = false;  // recv/send rather than read/write
  int out = -1;           // the caller's bytes leave here (may be `in`)
  bool outSocket = false;
  int relay = -1;         // the relay's end of the child's socketpair (non-blocking)
  int child = -1;         // the child's end (its standard input and output)
};

class TelnetRelay {
 public:
  // How long the caller must be quiet at the end of a session, and how long
  // the dropping may last at most.
  static constexpr int kQuietMs = 500;
  static constexpr int kDrainLimitMs = 3000;

  // `pending` are wire bytes for the caller that the line had not yet sent;
  // they go first. The codec is the line's and is used only by the relay's
  // thread until Stop returns.
  TelnetRelay(RelayEnds ends, TelnetCodec& codec, std::string pending);
  ~TelnetRelay();
  TelnetRelay(const TelnetRelay&) = delete;
  TelnetRelay& operator=(const TelnetRelay&) = delete;

  // Starts the thread; false when the system has no eventfd or thread to spare.
  bool Start();
  // Ends the relay after the child's session (see the file comment) and
  // returns once its thread has ended. True while the caller is still
  // there; false when the caller hung up meanwhile (the child was then
  // given end of file).
  bool Stop();

 private:
  void Run();
  bool Relay();        // until Stop or the caller's end; false on the end
  bool FinishSession();
  bool ReadCaller(bool forChild);
  bool WriteCaller();
  bool FlushCaller(int limitMs);
  size_t ReadChild();  // returns the bytes taken
  void WriteChild();
  void DropChildInput();
  void CallerGone();

  RelayEnds ends_;
  TelnetCodec& codec_;
  std::string toCaller_;
  size_t toCallerSent_ = 0;
  std::string toChild_;
  size_t toChildSent_ = 0;
  int wakeFd_ = -1;
  bool callerPresent_ = true;
  std::thread thread_;
};

}  // namespace kesl::host
