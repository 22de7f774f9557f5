// The caller's end of a caller line on a socketpair, for unit tests that run
// the door's output in the test's own thread. A thread of its own reads the
// end all the time into a buffer, as a caller's terminal does, so the line
// never fills and a door that writes much never waits for the test.
// Stop() makes it a caller who has stopped reading.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "host/caller_line.h"

namespace kesl::testing {

class CallerEnd {
 public:
  // Takes over the socketpair's far end.
  explicit CallerEnd(int fd);
  ~CallerEnd();  // hangs up
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  // What reached the caller since the last call. With a line, first waits
  // (a bounded time) for the line to hand its queue on, then until every
  // byte it has handed on has been read here.
  std::string Take(host::CallerLine* line);
  // The caller types these bytes (they wait on the line until read).
  void Type(std::string_view keys);
  // The caller stops reading: from now on the socket fills and stays full.
  void Stop();
  // The caller reads again.
  void Resume();
  // The caller hangs up (the end is closed; the reader ends).
  void HangUp();

 private:
  void ReadLoop();

  int fd_ = -1;
  int wakeRead_ = -1;  // a pipe that ends the reader's poll
  int wakeWrite_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string received_;
  uint64_t total_ = 0;  // every byte read since the start
  bool stop_ = false;
  std::thread reader_;
};

}  // namespace kesl::testing
