/*
 * Turns the command tail into a call ready to run: it reads a four-line configuration file,
 * applies the switches left in the tail, then takes the caller's data from a drop file or from
 * questions at the local keyboard. A call whose baudRate is not 1 then gets its port opened. The
 * end of the caller's time is worked out after that, from the clock and the minutes granted.
 * Failures found here are shown on the local screen and leave through the DoorEnded exception.
 */
#include "link/startup.h"


#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/ascii.h"
#include "host/caller_line.h"
#include "host/caller_line_open.h"
#include "host/caller_line_signals.h"
#include "link/comm_port.h"
#include "link/door_exit.h"
#include "link/drop_dispatch.h"
#include "link/drop_file.h"
#include "link/output.h"
#include "text/dates.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"

namespace kesl::link {

namespace {

// A start-up failure: shown on the local screen only (no port is open yet)
// and kept for main, which also prints it when there is no local terminal.
[[noreturn]] void Fail(DoorKit& kit, const std::vector<std::pair<int, std::string>>& lines) {
  for (const auto& [fg, line] : lines) {
    SetLocalColor(kit, fg, 0);
    LocalPrint(kit, line, 1);
    kit.startupMessages.push_back(line);
  }
  kit.console.Refresh();
  throw DoorEnded{0};
}

[[noreturn]] void FailWithExample(DoorKit& kit, const std::string& first) {
  Fail(kit, {{12, first},
             {14, "Example: DOOR DOORCONF.CFG        (for local or remote use)"},
             {14, "         DOOR DOORCONF.CFG LOCAL  (for local mode use)"}});
}

// The token's text up to the next blank (or the end), removed from the tail.
std::string TakeToken(std::string& tail, const std::string& token) {
  // With the tail "LOCKED:38400 LOCAL" and the token "LOCKED:", at is 0 and end is 12, so the
  // value is "LOCKED:38400" and CutSubstring gets 1 and 12, the 1-based places of its first and
  // last characters.
  size_t at = tail.find(token);
  if (at == std::string::npos) return "";
  size_t end = tail.find(' ', at);
  if (end == std::string::npos) end = tail.size();
  std::string value = tail.substr(at, end - at);
  tail = CutSubstring(tail, static_cast<int>(at) + 1, static_cast<int>(end));
  return value;
}

// Five characters, "hh:mm", is the form LogonMinute in the time watch accepts for logonClock; any
// other shape counts there as an unknown log-on time.
std::string ClockText(const host::DateTime& now) { return text::TimeText(now.hour, now.minute, 0).substr(0, 5); }

// One value typed at the local keyboard, echoed; Enter ends it.
std::string ReadLocalValue(DoorKit& kit) {
  std::string value;
  for (;;) {
    kit.console.Refresh();
    std::optional<std::string> key = kit.console.PollKey();
    if (!key) {
      // No terminal, or a signal to end: there is no call yet to end in order.
      if (kit.console.keyboardFd() < 0 || !host::EndSignalReceived().empty() || host::HangUpReceived())
        throw DoorEnded{0};
      // The bounded wait brings the loop back to the signal test above even when no key comes.
      kit.console.WaitForKey(1000);
      continue;
    }
    // Longer keys are extended ones (code 0 and a scan code) and are no part of a typed value.
    if (key->size() != 1) continue;
    char c = (*key)[0];
    if (c == '\r' || c == '\n') break;
    if (c == '\b' || c == 127) {
      // Nothing is rubbed out once the value is empty, so backspace cannot eat into the prompt.
      if (!value.empty()) {
        value.pop_back();
        LocalPrint(kit, "\b \b", 0);
      }
      continue;
    }
    // The cast keeps codes from 128 up as text where char is signed; without it they would be
    // negative and dropped as control codes.
    if (static_cast<unsigned char>(c) < 32) continue;
    value += c;
    LocalPrint(kit, std::string(1, c), 0);
  }
  LocalPrint(kit, "", 1);
  return value;
}

}  // namespace

void LocalLogon(DoorKit& kit) {
  CallerInfo& caller = kit.caller;
  CallState& state = kit.state;
  state.dataBits = 8;
  // The value 1 marks a local call: DoorStartup opens no port for it and the status line shows
  // "Local".
  state.baudRate = 1;
  state.connectRate = 0;
  caller.password = "LOCAL";
  caller.kBytesLimit = 999;
  caller.ciLine9 = 0;
  caller.userRecord = 0;
  // Tested before the first question, as ReadLocalValue would end the door without a message.
  if (kit.console.keyboardFd() < 0) Fail(kit, {{12, "A local call needs the sysop's terminal."}});
  kit.console.screen().ClearWindow();
  SetLocalColor(kit, 14, 0);
  LocalPrint(kit, "Please enter your full complete name? ", 0);
  caller.userName = host::UpperCaseAscii(ReadLocalValue(kit));
  size_t blank = caller.userName.find(' ');
  // Split at the first blank only: "ONE TWO THREE" gives "ONE" and "TWO THREE". A single word is
  // the first name and leaves the last name empty.
  caller.firstName = blank == std::string::npos ? caller.userName : caller.userName.substr(0, blank);
  caller.lastName = blank == std::string::npos ? "" : caller.userName.substr(blank + 1);
  SetLocalColor(kit, 10, 0);
  LocalPrint(kit, "Do you want ANSI graphics (Y/N)? ", 0);
  std::string answer = host::UpperCaseAscii(ReadLocalValue(kit));
  // Only the first letter counts; Enter alone, like any answer not starting with Y, means no ANSI.
  state.ansiLevel = !answer.empty() && answer[0] == 'Y' ? 1 : 0;
  state.minutesAtStart = 500;
  state.portNumber = 0;
  state.pageBellFlag = state.callerAlarmFlag = true;
  state.displayFlag = state.printerFlag = false;
  caller.conferenceExited = 0;
}

void DoorStartup(DoorKit& kit, std::string_view commandTail, const std::function<void()>& attachTerminal) {
  host::ScreenModel& screen = kit.console.screen();
  // The windows are set up before anything can fail, because Fail prints in the current one.
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);

  LinkConfig& config = kit.config;
  CallState& state = kit.state;
  config.dropFileType = "PCB14";

  std::string tail(commandTail);
  // The first word is the path. It is cut off before the switches are searched, so a path such as
  // LOCAL.CFG does not select a type. Without a blank, npos makes substr take the whole tail.
  size_t blank = tail.find(' ');
  config.configPath = tail.substr(0, blank);
  tail = blank == std::string::npos ? "" : tail.substr(blank + 1);

  if (config.configPath.empty()) FailWithExample(kit, "No configuration file given!");
  if (config.configPath == "LOCAL") FailWithExample(kit, "Must still include a configuration file for local mode use!");
  if (!kit.files.Exists(config.configPath))
    Fail(kit, {{12, "Configuration file ( " + config.configPath + " ) not found!"}});

  host::File file;
  kit.files.Open(config.configPath, host::FileMode::kInput, &file);
  std::string lines[4];
  int read = 0;
  while (read < 4 && text::ReadLine(file, &lines[read])) ++read;
  file.Close();
  if (read < 4)
    Fail(kit, {{12, config.configPath + " has " + std::to_string(read) +
                        (read == 1 ? " line" : " lines") + "; 4 are needed (drop file, board, sysop first and last name)"}});
  config.dropFilePath = lines[0];
  config.boardName = lines[1];
  config.sysopFirst = lines[2];
  config.sysopLast = lines[3];

  config.dropFileType = GuessDropFileType(config.dropFilePath, config.dropFileType);

  // irqText and addrText keep their prefixes ("IRQ=5"), while the locked rate below is read from
  // behind its seven-character one.
  config.irqText = TakeToken(tail, "IRQ=");
  config.addrText = TakeToken(tail, "ADDR=&H");
  if (!TakeToken(tail, "PS2").empty()) kit.ps2PortTable = true;
  std::string locked = TakeToken(tail, "LOCKED:");
  if (!locked.empty()) {
    // A rate that no 32-bit field holds cannot open the port (OpenCommPort says so).
    std::optional<int32_t> rate = text::WholeValue(locked.substr(7));
    // Both a rate of 0 and one that could not be read are stored as 0; lockedRateFits tells them
    // apart.
    config.lockedRate = rate.value_or(0);
    config.lockedRateFits = rate.has_value();
  }
  // A type word overrides the guess made from the path. With several in the tail, the one latest
  // in this list wins: "LOCAL DOOR32" gives DOOR32.
  for (const char* type : {"LOCAL", "PCB121", "PCB122", "DOORSYS", "DOOR32", "RBBS", "WILDCAT"}) {
    if (!TakeToken(tail, type).empty()) config.dropFileType = type;
  }
  // No file-sharing service to find on Linux: "NETWORK" alone says so.
  config.networkMode = !TakeToken(tail, "NETWORK").empty();
  state.networkMode = config.networkMode;

  state.inputFg = 11;
  state.allowedChars = CallState::AllCharacterCodes();
  // In seconds: SysopShell adds it to a second of the day.
  state.keyTimeout = 300;
  kit.caller.callClock = ClockText(kit.clock.Now());
  state.exitCode = 0;
  state.timeCredit = 0;

  if (config.dropFileType == "LOCAL") {
    attachTerminal();
    LocalLogon(kit);
  } else {
    state.dataBits = 8;
    if (!kit.files.Exists(config.dropFilePath)) {
      screen.SelectWindow(1);
      Fail(kit, {{12, "Could not find ( " + config.dropFilePath + " )!"}});
    }
    // ReadDropFile returns a value only on an error, whose message is then shown.
    if (DropFileResult error = ReadDropFile(kit)) Fail(kit, {{12, error->message}});
    // The local screen may use the door's terminal unless that is the caller line.
    if (state.baudRate == 1 || !host::NamesStdio(CallerLineEntry(kit))) attachTerminal();
  }

  if (state.baudRate != 1) {
    OpenCommPort(kit, config.irqText, config.addrText);
    DetectUtf8Terminal(kit);
  }
  host::DateTime now = kit.clock.Now();
  // Bounded, so that no later sum with it overflows, however many minutes the board granted.
  constexpr int64_t kEndMinuteLimit = INT32_MAX / 2;
  // The sum is made in 64 bits and clamped before it is narrowed. It may pass 1439: a log-on at
  // 23:30 with 60 minutes gives 1410 + 60 = 1470, and MinutesLeft counts across midnight to match.
  state.endMinute = static_cast<int>(
      std::clamp<int64_t>(int64_t{now.hour} * 60 + now.minute + state.minutesAtStart, -kEndMinuteLimit, kEndMinuteLimit));
  // MinutesLeft reads endMinute, so this has to follow the line above.
  state.minutesShown = MinutesLeft(kit);
  state.logonClock = ClockText(now);
  if (config.dropFileType != "PCB14" && config.dropFileType != "PCB145") state.nodeNumber = 1;
  state.currentFg = 7;
}

}  // namespace kesl::link
