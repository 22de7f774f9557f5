// The door as a board starts it for a whole-program test: build/bin/kesl in
// the work directory, standard input and output on /dev/null (the caller is
// on the COM port of the host map), standard error kept in a file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/caller_pty.h"

namespace kesl::testing {

class DoorProcess {
 public:
  // Starts kesl with `arguments` in `workDir`, without KESL_HOST (the work
  // directory's KESLHOST.CFG holds); standard error goes to `errorFile`.
  DoorProcess(const std::filesystem::path& workDir, const std::vector<std::string>& arguments,
              const std::filesystem::path& errorFile);
  // A door still running is killed.
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends the door a signal; false when it is not running.
  bool Signal(int signal) const;
  // Waits up to timeoutMs for the door to end, feeding what it sends to the
  // caller meanwhile; its exit code, or -1 when it did not exit by itself.
  int WaitForExit(CallerPty& caller, int timeoutMs = 30000);

 private:
  pid_t pid_ = -1;
};

}  // namespace kesl::testing
