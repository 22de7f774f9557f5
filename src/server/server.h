// The request server's state for one run: the toolkit it draws with, the
// host services, the two settings it takes from KESL.CFG, the display mode
// and what the menu actions share.
#pragma once

#include <functional>
#include <string>

#include "host/clock.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "screen/toolkit.h"

namespace kesl::server {

struct ServerSettings {
  std::string workDir;      // KESL.CFG line 4
  std::string commentFile;  // KESL.CFG line 7: the comment written into every copied ZIP
};

struct CurrentCaller {
  std::string name;
  std::string code;
  std::string requestList;  // {code}.OLR
};

struct Server {
  Server(screen::Toolkit& toolkit, host::FileSystem& fileSystem, host::CommandRunner& interpreter,
         host::Clock& systemClock)
      : kit(toolkit), files(fileSystem), commands(interpreter), clock(systemClock) {}

  screen::Toolkit& kit;
  host::FileSystem& files;
  host::CommandRunner& commands;  // outside programs (MSGPOST), the console handed over meanwhile
  host::Clock& clock;
  // The host map: the drive dialog offers its drives (none without a map).
  const host::HostMap* hostMap = nullptr;
  // Reads the host map again before each action, so that a drive pointed at
  // another disc image is seen without a restart; false with a one-line
  // *error for a malformed map (the old one stays). Empty: never read again.
  std::function<bool(std::string* error)> reloadHostMap;
  ServerSettings settings;
  bool color = false;   // the display mode: color, or monochrome
  std::string cdRoot;    // "E:\" of the CD drive being served (AskCdDrive's answer)
  CurrentCaller caller;
  bool exitChosen = false;
};

}  // namespace kesl::server
